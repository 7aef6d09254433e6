/*
 * Decides which folders and which bundle a self-uninstall may move, and runs the data move through
 * functions its caller supplies. The identifier gates the data side: an invalid one yields no data
 * folders, so no folder is recognised as the app's own. For the bundle, readFacts collects what
 * the disk says and evaluateApp turns that snapshot into a refusal or nothing, so the facts should
 * be read shortly before the move. Overloads that take a home folder build Library roots and hand
 * over to those that take roots.
 */
#include "core/SelfUninstall/SelfUninstallPolicy.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <set>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/RemovedAppHandoff.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo::SelfUninstallPolicy {

namespace {

// The ASCII ranges are spelled out, so the result does not depend on the locale; '_', '/' and the
// bytes of accented letters fail.
bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Works on the text alone: "/a/b" gives "/a", while "/a" and a bare "name" both give "/". A
// trailing slash counts, so "/a/b/" gives "/a/b".
std::string parentPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

}  // namespace

DataRoots DataRoots::underLibrary(const std::string& home) {
    const std::string library = home + "/Library";
    return {library + "/Application Support", library + "/Caches", library + "/HTTPStorages",
            library + "/Preferences"};
}

// Leaves httpStorages empty, which makes dataFolders and isOwnDataFolder skip that root. An
// unknown application support folder becomes empty to the same effect.
DataRoots DataRoots::live() {
    DataRoots roots;
    roots.applicationSupport = StandardFolders::applicationSupport().value_or("");
    roots.caches = StandardFolders::cache();
    // The settings file's own folder holds nothing but the settings.
    roots.preferences = parentPath(UserDefaults::standardFilePath());
    roots.preferencesFileName = PathText::lastComponent(UserDefaults::standardFilePath());
    // Qt's cache folder for the app, named after the application.
    roots.toolkitCacheName = "Glimbrook";
    roots.handoffFolderName = RemovedAppHandoff::folderName;
    return roots;
}

// The identifier becomes a folder name under the data roots, so this check keeps separators and
// ".." out of those paths. It wants at least two non-empty parts: "app.main" passes, while "app",
// "a..b" and "../x" do not.
bool isValidBundleIdentifier(const std::string& identifier) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : identifier) {
        if (c == '.') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // No dot follows the last part, so it is added here; for "a.b." it is empty and the loop below
    // rejects it.
    parts.push_back(current);
    if (parts.size() < 2) {
        return false;
    }
    for (const auto& part : parts) {
        if (part.empty()) {
            return false;
        }
        for (char c : part) {
            if (!isIdentifierCharacter(c)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<std::string> dataFolders(const DataRoots& roots, const std::string& bundleIdentifier) {
    if (!isValidBundleIdentifier(bundleIdentifier)) {
        return {};
    }
    std::vector<std::string> folders;
    // Application Support is claimed only under the app's fixed identifier. A bundle with another
    // valid identifier gets its cache and HTTP storage folders but leaves that one alone.
    if (bundleIdentifier == appBundleIdentifier && !roots.applicationSupport.empty()) {
        folders.push_back(roots.applicationSupport + "/" + appBundleIdentifier);
    }
    for (const auto* root : {&roots.caches, &roots.httpStorages}) {
        // Joining an empty root would give "/" plus the identifier, a path at the top of the disk.
        if (!root->empty()) {
            folders.push_back(*root + "/" + bundleIdentifier);
        }
    }
    return folders;
}

std::vector<std::string> dataFolders(const std::string& home, const std::string& bundleIdentifier) {
    return dataFolders(DataRoots::underLibrary(home), bundleIdentifier);
}

std::string preferencesFile(const DataRoots& roots, const std::string& bundleIdentifier) {
    // A set file name wins and the identifier then plays no role; the roots from underLibrary
    // leave it empty and take the ".plist" form.
    if (!roots.preferencesFileName.empty()) {
        return roots.preferences + "/" + roots.preferencesFileName;
    }
    return roots.preferences + "/" + bundleIdentifier + ".plist";
}

std::string preferencesFile(const std::string& home, const std::string& bundleIdentifier) {
    return preferencesFile(DataRoots::underLibrary(home), bundleIdentifier);
}

bool isOwnDataFolder(const std::string& folder, const DataRoots& roots,
                     const std::string& bundleIdentifier) {
    if (!isValidBundleIdentifier(bundleIdentifier)) {
        return false;
    }
    const std::string standardized = PathContainment::standardized(folder);
    const std::string parent = parentPath(standardized);
    bool parentMatches = false;
    for (const auto* root : {&roots.applicationSupport, &roots.caches, &roots.httpStorages}) {
        if (!root->empty() && parent == PathContainment::standardized(*root)) {
            parentMatches = true;
        }
    }
    if (!parentMatches) {
        return false;
    }
    const std::string name = PathText::lastComponent(standardized);
    if (name != bundleIdentifier && name != appBundleIdentifier) {
        return false;
    }
    // The strictest test comes last. With the identifier "a.b", the fixed identifier's folder
    // inside the caches root passes the parent and name checks, yet dataFolders does not list it,
    // so it is not owned.
    for (const auto& own : dataFolders(roots, bundleIdentifier)) {
        if (standardized == PathContainment::standardized(own)) {
            return true;
        }
    }
    return false;
}

bool isOwnDataFolder(const std::string& folder, const std::string& home,
                     const std::string& bundleIdentifier) {
    return isOwnDataFolder(folder, DataRoots::underLibrary(home), bundleIdentifier);
}

std::vector<std::string> otherCopies(const std::string& runningBundle,
                                     const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) {
        return {};
    }
    const auto candidates = Workspace::shared().urlsForApplications(bundleIdentifier);
    return otherCopies(candidates, runningBundle, [](const std::string& path) {
        // The error_code overload reports a failed lookup as false instead of throwing, so such a
        // copy counts as absent.
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    });
}

std::vector<std::string> otherCopies(const std::vector<std::string>& candidates,
                                     const std::string& runningBundle,
                                     const std::function<bool(const std::string&)>& exists) {
    const std::string running = PathContainment::resolved(runningBundle);
    std::set<std::string> seen;
    std::vector<std::string> kept;
    for (const auto& candidate : candidates) {
        const std::string path = PathContainment::resolved(candidate);
        // Resolved paths are compared, so candidates that resolve alike count once and the running
        // bundle drops out however it is listed. The result keeps the candidate's own spelling.
        if (path == running || isInTrash(path) || !seen.insert(path).second) {
            continue;
        }
        if (exists(candidate)) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

bool isInTrash(const std::string& path) {
    const auto pieces = PathText::components(path);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] == ".Trash" || pieces[i] == ".Trashes") {
            return true;
        }
        // This desktop's Trash: "<data>/Trash/files" at home and
        // "<volume>/.Trash-<uid>/files" (or ".Trash/<uid>/files") elsewhere.
        const bool trashFolder = pieces[i] == "Trash" || PathText::beginsWith(pieces[i], ".Trash-");
        // The "files" component is required because "Trash" alone may be an ordinary folder:
        // "/d/Trash/files/X.app" matches, "/d/Trash/X.app" does not.
        if (trashFolder && i + 1 < pieces.size() && pieces[i + 1] == "files") {
            return true;
        }
    }
    return false;
}

bool isTranslocated(const std::string& path) {
    return path.find(translocationMarker) != std::string::npos;
}

std::optional<std::string> originalURL(const std::string& /*translocatedBundle*/) {
    return std::nullopt;
}

bool matchesRunningSignature(const std::string& bundle, const std::string& runningExecutable) {
    const std::string name = PathText::lastComponent(runningExecutable);
    // Without a name, the path below would end at the MacOS folder itself.
    if (name.empty()) {
        return false;
    }
    struct stat inBundle {};
    struct stat running {};
    if (::stat((bundle + "/Contents/MacOS/" + name).c_str(), &inBundle) != 0 ||
        ::stat(runningExecutable.c_str(), &running) != 0) {
        return false;
    }
    // Device and inode together identify one file, so a byte-identical copy of the bundle does not
    // match.
    return S_ISREG(inBundle.st_mode) && inBundle.st_dev == running.st_dev &&
           inBundle.st_ino == running.st_ino;
}

BundleFacts readFacts(const std::string& bundle, const std::string& runningExecutable) {
    BundleFacts facts;
    facts.path = bundle;
    struct stat followed {};
    facts.exists = ::stat(bundle.c_str(), &followed) == 0;
    facts.isDirectory = facts.exists && S_ISDIR(followed.st_mode);
    struct stat itself {};
    // stat above follows links and lstat does not, so a link to a bundle sets both isDirectory and
    // isSymbolicLink, and evaluateApp can refuse it.
    facts.isSymbolicLink = ::lstat(bundle.c_str(), &itself) == 0 && S_ISLNK(itself.st_mode);
    struct statvfs volume {};
    facts.isOnReadOnlyVolume =
        ::statvfs(bundle.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
    if (facts.exists) {
        if (auto info = Workspace::bundleInfo(bundle)) {
            facts.bundleIdentifier = info->bundleIdentifier;
        }
        facts.matchesRunningSignature = matchesRunningSignature(bundle, runningExecutable);
    }
    return facts;
}

// The first matching reason wins, so the order sets what is reported: a foreign bundle in the
// Trash gives alreadyInTrash, and a translocated one on a read-only volume gives translocated. An
// empty running identifier matches no bundle.
std::optional<Refusal> evaluateApp(const BundleFacts& facts,
                                   const std::string& runningBundleIdentifier) {
    if (!facts.exists) {
        return Refusal::missing;
    }
    if (!PathText::endsWith(facts.path, ".app") || !facts.isDirectory || facts.isSymbolicLink) {
        return Refusal::notAnApp;
    }
    if (isTranslocated(facts.path)) {
        return Refusal::translocated;
    }
    if (isInTrash(facts.path)) {
        return Refusal::alreadyInTrash;
    }
    if (runningBundleIdentifier.empty() || facts.bundleIdentifier != runningBundleIdentifier ||
        !facts.matchesRunningSignature) {
        return Refusal::notThisApp;
    }
    if (facts.isOnReadOnlyVolume) {
        return Refusal::readOnlyVolume;
    }
    return std::nullopt;
}

// Stops at the first failure and undoes the folders moved so far. An empty list counts as moved.
SelfUninstallDataMove moveAllOrNothing(const std::vector<DataItem>& items,
                                       const MoveActions& actions) {
    struct Moved {
        std::string former;
        std::optional<std::string> inTrash;
    };
    std::vector<Moved> moved;
    bool failed = false;
    for (const auto& item : items) {
        if (item.kind == DataItem::Kind::folder) {
            auto landed = actions.trash(item.path);
            if (!landed) {
                failed = true;
                break;
            }
            // The landing place may be unknown even though the move worked; the entry is still
            // recorded, so a rollback knows this folder cannot be put back.
            moved.push_back({item.path, *landed});
            continue;
        }
        // The original file stays in place, so a trashed copy is not recorded and needs no
        // rollback.
        auto copy = actions.copy(item.path);
        if (!copy || !actions.trash(*copy)) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        return SelfUninstallDataMove::moved;
    }
    if (moved.empty()) {
        return SelfUninstallDataMove::failed;
    }
    bool leftBehind = false;
    // Undoes the latest move first and carries on after a problem. A value from putBack means it
    // failed: if A and B moved, C failed and B cannot return, A is still tried and the result is
    // failedPartly.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (!it->inTrash || actions.putBack(*it->inTrash, it->former)) {
            leftBehind = true;
        }
    }
    return leftBehind ? SelfUninstallDataMove::failedPartly : SelfUninstallDataMove::failed;
}

}  // namespace vorlo::SelfUninstallPolicy
