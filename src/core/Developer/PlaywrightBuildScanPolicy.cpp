/*
 * Finds Playwright browser builds that no recorded installation asks for, and refuses to delete
 * anything else below the two cache roots. The scan's definitions and the gate's refusesDeletion
 * both rest on usedBuildFolders, which follows each file in a root's .links folder to a
 * browsers.json and gathers the folder names it calls for. A step that cannot be read or parsed
 * gives nothing instead of a partial set; the scan then skips that root and the gate refuses. The
 * only state kept between calls that changes is a locked map of recent answers per root, used when
 * a caller of refusesDeletion asks for reuse.
 */
#include "core/Developer/PlaywrightBuildScanPolicy.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::PlaywrightBuildScanPolicy {

namespace {

using PathText::lastComponent;

constexpr std::size_t linkFileLimit = 4096;
constexpr std::size_t recordLimit = 1'000'000;
// An answer exactly 10 seconds old is already too old and is read again.
constexpr auto reuseWindow = std::chrono::seconds(10);
constexpr auto installLockAge = std::chrono::seconds(3600);

struct RecentRead {
    Clock::time_point at;
    // A failed read is remembered too, as nothing. That differs from an empty set, which means the
    // records were read and name no build.
    std::optional<std::set<std::string>> used;
};

// Held only while looking up or storing, not while the records are read. Two threads may therefore
// read the same root at once, and the later store wins.
std::mutex recentReadsLock;
// Built on first call, so it does not depend on the order of static initialization. Hold
// recentReadsLock for as long as the returned map is used.
std::map<std::string, RecentRead>& recentReads() {
    static std::map<std::string, RecentRead> reads;
    return reads;
}

// Only dashes in the prefix change, so the last dash still separates the revision:
// "chromium-headless-shell" with "1148" becomes "chromium_headless_shell-1148".
std::string folderName(std::string prefix, const std::string& revision) {
    std::replace(prefix.begin(), prefix.end(), '-', '_');
    return PathText::asciiLowercased(prefix + "-" + revision);
}

// The result points into the JSON value and is valid only while that value lives unchanged. Null
// covers a missing key, a non-string and an empty string alike.
const std::string* nonEmptyString(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return nullptr;
    }
    return &it->get_ref<const std::string&>();
}

// The path to read a "browsers.json" at, as far as the access allows; nothing
// for another volume or a network location. `access` is filled in once.
std::optional<std::string> readableRecordPath(const std::string& path, const std::string& home,
                                              std::optional<ScanAccess>& access) {
    const std::vector<std::string> mounts = {
        Locations::resolve("/Volumes"), Locations::resolve("/Network"), Locations::resolve("/net")};
    auto resolved = ProtectedLocations::readablePath(path, home, mounts);
    // Tested before the access level, so even full access does not open a record on another mount.
    if (resolved.stoppedAtOther) {
        return std::nullopt;
    }
    if (resolved.path) {
        return resolved.path;
    }
    if (!access) {
        access = currentScanAccess();
    }
    if (*access == ScanAccess::full) {
        return path;
    }
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& roots() {
    static const std::vector<std::string> folders = {"Library/Caches/ms-playwright",
                                                     ".cache/ms-playwright"};
    return folders;
}

// Spelled with underscores to match what folderName produces. A browser absent from this set is
// not offered by the scan, and the gate refuses its folder.
const std::set<std::string>& browserFolderNames() {
    static const std::set<std::string> names = {"android",
                                                "chromium",
                                                "chromium_headless_shell",
                                                "chromium_tip_of_tree",
                                                "chromium_tip_of_tree_headless_shell",
                                                "ffmpeg",
                                                "firefox",
                                                "firefox_beta",
                                                "webkit",
                                                "winldd"};
    return names;
}

// Splits at the last dash and compares case-sensitively: "firefox_beta-1466" passes, while
// "Firefox-1466", "firefox-" and a revision of ten digits fail.
bool isBuildFolderName(std::string_view name) {
    auto dash = name.rfind('-');
    if (dash == std::string_view::npos) {
        return false;
    }
    if (browserFolderNames().count(std::string(name.substr(0, dash))) == 0) {
        return false;
    }
    std::string_view revision = name.substr(dash + 1);
    return !revision.empty() && revision.size() <= 9 &&
           std::all_of(revision.begin(), revision.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Ignores case, unlike buildRoot. A path in another spelling is thus still recognized as inside a
// root, and the gate can refuse it instead of letting it through.
std::optional<std::string> containingRoot(const std::string& path, const std::string& home) {
    const std::string lowerPath = PathText::asciiLowercased(path);
    for (const auto& root : roots()) {
        const std::string candidate = home + "/" + root;
        if (PathContainment::isSameOrInside(lowerPath, PathText::asciiLowercased(candidate))) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Accepts direct children only: ".cache/ms-playwright/firefox-1466" below home gives its root, but
// a file inside that build gives nothing.
std::optional<std::string> buildRoot(const std::string& path, const std::string& home) {
    for (const auto& root : roots()) {
        const std::string candidate = home + "/" + root;
        if (path.rfind(candidate + "/", 0) != 0) {
            continue;
        }
        auto name = OldToolVersionScanPolicy::onlyChild(path, candidate);
        if (name && isBuildFolderName(*name)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> linkTarget(const std::string& path) {
    struct stat st {};
    // lstat looks at the item itself, so a symbolic link is turned down and not followed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    auto text = BoundedFile::readPathText(path, linkFileLimit);
    if (!text || !isValidUTF8(*text) || text->empty() || (*text)[0] != '/' ||
        containsNewline(*text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readSmallFile(const std::string& path) {
    // (Linux keeps no "dataless" files whose reading would start a download.)
    return BoundedFile::read(path, recordLimit);
}

std::optional<std::set<std::string>> buildFolders(std::string_view browsersJSON) {
    // Text that does not parse becomes a null value, which the object test below rejects.
    nlohmann::json json = BoundedJSON::parse(browsersJSON).value_or(nlohmann::json());
    if (!json.is_object()) {
        return std::nullopt;
    }
    auto browsers = json.find("browsers");
    if (browsers == json.end() || !browsers->is_array()) {
        return std::nullopt;
    }
    std::set<std::string> folders;
    // One malformed entry voids the whole result. Skipping it could make a build that is in use
    // look unused.
    for (const auto& entry : *browsers) {
        if (!entry.is_object()) {
            return std::nullopt;
        }
        const std::string* name = nonEmptyString(entry, "name");
        const std::string* revision = nonEmptyString(entry, "revision");
        if (name == nullptr || revision == nullptr) {
            return std::nullopt;
        }
        folders.insert(folderName(*name, *revision));
        auto overrides = entry.find("revisionOverrides");
        if (overrides == entry.end()) {
            continue;
        }
        if (!overrides->is_object()) {
            return std::nullopt;
        }
        for (const auto& item : overrides->items()) {
            if (!item.value().is_string()) {
                return std::nullopt;
            }
            const auto& overrideRevision = item.value().get_ref<const std::string&>();
            // Overrides for every platform count, under both possible names: "webkit" with key
            // "mac12" and revision "2009" adds "webkit_mac12_special-2009" and "webkit-2009".
            folders.insert(folderName(*name + "_" + item.key() + "_special", overrideRevision));
            folders.insert(folderName(*name, overrideRevision));
        }
    }
    return folders;
}

std::optional<std::set<std::string>> usedBuildFolders(const std::string& root,
                                                      const std::string& home,
                                                      Clock::time_point now,
                                                      std::optional<ScanAccess> access) {
    const std::string lock = root + "/__dirlock";
    struct stat st {};
    if (::lstat(lock.c_str(), &st) == 0) {
        const auto modified = Clock::from_time_t(st.st_mtim.tv_sec);
        // A lock changed less than an hour ago blocks the root, as does one dated in the future.
        // An older one is ignored.
        if (modified > now - installLockAge) {
            return std::nullopt;  // an install is under way
        }
    } else if (errno != ENOENT) {
        // Only a missing lock proves there is none; after any other error its state is unknown.
        return std::nullopt;
    }
    const std::string links = root + "/.links";
    if (!itemIsFolder(links)) {
        return std::nullopt;
    }
    auto names = directoryEntryNames(links);
    if (!names) {
        return std::nullopt;
    }
    // This Finder file is not an installation link. Left in, it would have to pass linkTarget, and
    // failing there would void the whole root.
    names->erase(std::remove(names->begin(), names->end(), ".DS_Store"), names->end());
    // No links means no evidence about use. Returning an empty set here would offer every build.
    if (names->empty()) {
        return std::nullopt;
    }
    std::set<std::string> used;
    for (const auto& name : *names) {
        auto target = linkTarget(links + "/" + name);
        if (!target) {
            return std::nullopt;
        }
        std::string record = *target;
        // linkTarget returns no empty text, so back() is valid.
        if (record.back() != '/') {
            record += "/";
        }
        record += "browsers.json";
        // access is passed by reference, so a level looked up for one link serves the remaining
        // ones.
        auto readable = readableRecordPath(record, home, access);
        if (!readable) {
            return std::nullopt;
        }
        auto data = readSmallFile(*readable);
        if (!data) {
            return std::nullopt;
        }
        auto folders = buildFolders(*data);
        if (!folders) {
            return std::nullopt;
        }
        used.insert(folders->begin(), folders->end());
    }
    return used;
}

std::vector<ToolDefinition> definitions(const std::string& rawHome, ScanAccess access,
                                        Clock::time_point now) {
    const std::string home = PathContainment::standardized(rawHome);
    std::vector<std::string> paths;
    for (const auto& relative : roots()) {
        const std::string root = home + "/" + relative;
        if (!ProtectedLocations::readablePath(root, home) ||
            PathContainment::containsSymlinkComponent(root, home)) {
            continue;
        }
        auto names = directoryEntryNames(root);
        // Without any build folder there is nothing to offer, so the installation records need not
        // be read.
        if (!names || std::none_of(names->begin(), names->end(),
                                   [](const std::string& n) { return isBuildFolderName(n); })) {
            continue;
        }
        auto used = usedBuildFolders(root, home, now, access);
        // An undecided root is skipped alone; the other root can still contribute paths.
        if (!used) {
            continue;
        }
        std::vector<std::string> unused;
        for (const auto& name : *names) {
            if (isBuildFolderName(name) && used->count(PathText::asciiLowercased(name)) == 0 &&
                itemIsFolder(root + "/" + name)) {
                unused.push_back(name);
            }
        }
        std::stable_sort(unused.begin(), unused.end(),
                         [](const auto& a, const auto& b) { return NumericTextOrder::less(a, b); });
        for (const auto& name : unused) {
            paths.push_back(root + "/" + name);
        }
    }
    if (paths.empty()) {
        return {};
    }
    return {{"Unused Playwright Browsers", std::move(paths)}};
}

// False for a path outside both roots means only that this policy has no objection. Inside them
// the answer is true unless the path is shown to be an unused build. home is compared as given, so
// it must already be standardized.
bool refusesDeletion(const std::string& rawPath, const std::string& home, Clock::time_point now,
                     std::optional<ScanAccess> access, bool reuseRecentRead) {
    const std::string path = PathContainment::standardized(rawPath);
    auto containing = containingRoot(path, home);
    if (!containing) {
        return false;
    }
    auto root = buildRoot(path, home);
    // Catches the root itself, .links, anything deeper than a build folder, and spellings that
    // differ in case.
    if (!root || *root != *containing) {
        return true;
    }
    if (PathContainment::containsSymlinkComponent(path, home) || !itemIsFolder(path)) {
        return true;
    }
    std::optional<std::set<std::string>> used;
    if (reuseRecentRead) {
        std::optional<RecentRead> recent;
        {
            std::lock_guard<std::mutex> guard(recentReadsLock);
            auto it = recentReads().find(*root);
            if (it != recentReads().end()) {
                recent = it->second;
            }
        }
        // The first comparison forces a new read if the clock was set back, since the age would
        // otherwise be negative and count as recent.
        if (recent && now >= recent->at && now - recent->at < reuseWindow) {
            used = recent->used;
        } else {
            used = usedBuildFolders(*root, home, now, access);
            std::lock_guard<std::mutex> guard(recentReadsLock);
            recentReads()[*root] = RecentRead{now, used};
        }
    } else {
        used = usedBuildFolders(*root, home, now, access);
    }
    if (!used) {
        return true;
    }
    // Refused while an installation still uses the build.
    return used->count(PathText::asciiLowercased(lastComponent(path))) > 0;
}

void resetForTesting() {
    std::lock_guard<std::mutex> guard(recentReadsLock);
    recentReads().clear();
}

}  // namespace vorlo::PlaywrightBuildScanPolicy

namespace vorlo {
namespace {
// The callback takes recentReadsLock, which is not recursive, so it must not run on a thread that
// already holds it.
const ProcessCaches::Registration forgetRecentBuildReads("the recent browser-build reads", [] {
    PlaywrightBuildScanPolicy::resetForTesting();
});
}  // namespace
}  // namespace vorlo
