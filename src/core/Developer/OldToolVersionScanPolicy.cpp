/*
 * Recognises install leftovers and superseded versions of several developer tools under a home
 * folder, and decides from the disk whether each may be offered for cleanup. A path is first
 * classified by its place and name, then judged by the rule of its kind. The scan lists fixed
 * roots and passes what they hold through both steps; the deletion check repeats both for a single
 * path, against the disk as it is then. When the version in use, the pinned versions, the device
 * references or the current profile cannot be told, the item is not offered.
 */
#include "core/Developer/OldToolVersionScanPolicy.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/ProcessWorkingDirectories.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::OldToolVersionScanPolicy {

namespace {

using PathText::lastComponent;

// These paths are relative to the home folder and have no slash at either end, because join puts
// one between.
constexpr std::string_view agentDownloadFolder =
    "Library/Application Support/Cursor/User/globalStorage/anysphere.cursor-agent-worker/agent-cli";
constexpr std::string_view claudeDownloadFolder = ".claude/downloads";
constexpr std::string_view claudeVersionsFolder = ".local/share/claude/versions";
constexpr std::string_view claudeCommand = ".local/bin/claude";
constexpr std::string_view androidSDKRoot = "Library/Android/sdk";
constexpr std::string_view figmaProfileFolder = "Library/Application Support/Figma/DesktopProfile";
constexpr auto oneDay = std::chrono::seconds(86400);
// A virtual device's `.ini` and `config.ini` hold a few dozen settings.
constexpr std::size_t maxDeviceSettingsBytes = 1u << 20;

std::string join(const std::string& home, std::string_view relative) {
    return home + "/" + std::string(relative);
}
std::string sdkRoot(const std::string& home) {
    return join(home, androidSDKRoot);
}
std::string ndkFolder(const std::string& home) {
    return sdkRoot(home) + "/ndk";
}
std::string systemImageFolder(const std::string& home) {
    return sdkRoot(home) + "/system-images";
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string folderHolding(std::string_view path) {
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// Reads a link's own time, not its target's, and drops the fraction of a second.
std::optional<std::int64_t> modificationSeconds(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

// Rounds down, as the file times do: a cutoff of 100.9 becomes 100, and a file stamped 100 is then
// not older than it.
std::int64_t wholeSeconds(Clock::time_point when) {
    return std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
}

enum class Presence { present, goneInsideHome, unknown };

// Whether an AVD home or folder is there: present, gone inside the home
// folder (fine to pass over), or unknown.
Presence isGone(const std::string& path, const std::string& home) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return Presence::present;
    }
    // A path missing outside the home folder may lie on a volume that is not mounted, so it stays
    // unknown, as it does for any error other than ENOENT.
    if (errno == ENOENT && startsWith(path, home + "/")) {
        return Presence::goneInsideHome;
    }
    return Presence::unknown;
}

// Gathers AVD folders from one folder of an AVD home; false when something
// cannot be read.
bool collect(const std::string& folder, const std::string& avdHome, int depth,
             std::set<std::string>& avdFolders) {
    auto names = directoryEntryNames(folder);
    if (!names) {
        return false;
    }
    for (const auto& name : *names) {
        const std::string entryPath = folder + "/" + name;
        // The name alone decides here; whether the entry holds a readable device is found out
        // later, in avdImageFolders.
        if (PathText::endsWith(name, ".avd")) {
            avdFolders.insert(entryPath);
            continue;
        }
        if (PathText::endsWith(name, ".ini")) {
            auto text = BoundedFile::readPathText(entryPath, maxDeviceSettingsBytes);
            if (!text || !isValidUTF8(*text)) {
                return false;
            }
            auto values = iniValues(*text);
            // An absolute "path" wins over "path.rel". The relative one starts at the folder above
            // the AVD home: for "/u/.android/avd", the value "avd/Pixel.avd" gives
            // "/u/.android/avd/Pixel.avd".
            if (auto it = values.find("path"); it != values.end() && startsWith(it->second, "/")) {
                avdFolders.insert(PathContainment::standardized(it->second));
            } else if (auto rel = values.find("path.rel"); rel != values.end()) {
                avdFolders.insert(
                    PathContainment::standardized(folderHolding(avdHome) + "/" + rel->second));
            } else {
                // An ".ini" that names no folder may stand for a device that needs an image, so
                // the whole collection fails rather than miss it.
                return false;
            }
            continue;
        }
        struct stat st {};
        if (::stat(entryPath.c_str(), &st) != 0) {
            struct stat own {};
            if (::lstat(entryPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
                continue;  // a dangling link
            }
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            // Subfolders are searched one level down. A plain folder found inside one of them
            // fails the collection, since devices below it would go unseen; plain files are passed
            // over.
            if (depth != 0 || !collect(entryPath, avdHome, 1, avdFolders)) {
                return false;
            }
        }
    }
    return true;
}

// The offered items of one root, `depth` levels down, sorted by version.
std::vector<std::string> offered(const std::string& home, std::string_view relativeRoot, int depth,
                                 bool includeHidden, Clock::time_point now,
                                 const AndroidContext& android) {
    const std::string root = join(home, relativeRoot);
    // Tested before the first listing, so a root that does not pass is not opened.
    if (!ProtectedLocations::isReadable(root, ScanAccess::limited, home)) {
        return {};
    }
    // Each round replaces the folders by their entries. With depth 3 the system images root
    // becomes "android-34", then "android-34/google_apis", then
    // "android-34/google_apis/arm64-v8a", each with the root in front.
    std::vector<std::string> level = {root};
    for (int i = 0; i < depth; ++i) {
        std::vector<std::string> next;
        for (const auto& path : level) {
            // A folder that cannot be listed adds nothing, and neither does a plain file met on
            // the way down.
            for (const auto& name :
                 directoryEntryNames(path).value_or(std::vector<std::string>{})) {
                if (!includeHidden && startsWith(name, ".")) {
                    continue;
                }
                next.push_back(path + "/" + name);
            }
        }
        level = std::move(next);
    }
    std::vector<std::string> items;
    // Listing alone offers nothing: each path must have a kind and also pass that kind's rule.
    for (const auto& path : level) {
        auto k = kind(path, home);
        if (k && isOffered(path, *k, home, now, android)) {
            items.push_back(path);
        }
    }
    std::stable_sort(items.begin(), items.end(), NumericTextOrder::less);
    return items;
}

}  // namespace

const std::vector<std::string>& cursorVersionsRoots() {
    // Both kind and definitions go through this list, so a root added here is scanned and
    // classified alike.
    static const std::vector<std::string> roots = {
        ".local/share/cursor-agent/versions",
        "Library/Application Support/Cursor/User/globalStorage/anysphere.cursor-agent-worker/"
        "agent-cli/.local/share/cursor-agent/versions",
    };
    return roots;
}

// ---- Names ----

bool isCursorDownloadName(std::string_view name) {
    // The prefix has 13 characters and the suffix 7, so more than 20 means at least one character
    // stands between them.
    return startsWith(name, "cursor-agent-") && PathText::endsWith(name, ".tar.gz") &&
           name.size() > 20;
}

// "claude-1.2.3-darwin-arm64" gives "1.2.3": the version ends at the first dash after the prefix,
// and the tail may hold more dashes. "claude-1.2.3" has no tail and gives nothing.
std::optional<std::string> claudeDownloadVersion(std::string_view name) {
    if (!startsWith(name, "claude-")) {
        return std::nullopt;
    }
    std::string_view rest = name.substr(7);
    auto dash = rest.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view version = rest.substr(0, dash);
    std::string_view tail = rest.substr(dash + 1);
    if (!isDottedVersion(version) || tail.empty()) {
        return std::nullopt;
    }
    for (char c : tail) {
        // The cast matters because isalnum is undefined for negative char values, which bytes
        // outside ASCII can be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            return std::nullopt;
        }
    }
    return std::string(version);
}

// Reads back the label that definitions gives an NDK row: "Android NDK 26.1.10909125" gives
// "26.1.10909125", while "Android NDK 26" gives nothing because it has no dot.
std::optional<std::string> ndkVersion(std::string_view label) {
    constexpr std::string_view prefix = "Android NDK ";
    if (!startsWith(label, prefix) || !isDottedVersion(label.substr(prefix.size()))) {
        return std::nullopt;
    }
    return std::string(label.substr(prefix.size()));
}

// ---- Classification and offers ----

std::optional<Kind> kind(const std::string& path, const std::string& home) {
    // The tests from here on compare text and do not look at the disk, so path and home must be
    // spelled the same way; a path with a doubled slash or a ".." finds no kind.
    for (const auto& root : cursorVersionsRoots()) {
        auto name = onlyChild(path, join(home, root));
        // The prefix has 5 characters, so a bare ".tmp-" is not matched.
        if (name && startsWith(*name, ".tmp-") && name->size() > 5) {
            return Kind::cursorAgentInstallLeftover;
        }
    }
    if (auto name = onlyChild(path, join(home, agentDownloadFolder));
        name && isCursorDownloadName(*name)) {
        return Kind::cursorAgentInstallLeftover;
    }
    if (auto name = onlyChild(path, join(home, claudeDownloadFolder));
        name && claudeDownloadVersion(*name)) {
        return Kind::claudeCodeDownload;
    }
    if (auto name = onlyChild(path, ndkFolder(home)); name && isDottedVersion(*name)) {
        return Kind::androidNDK;
    }
    const std::string images = systemImageFolder(home) + "/";
    if (startsWith(path, images)) {
        // Exactly three levels below the root make an image, as in
        // "android-34/google_apis/arm64-v8a". Empty pieces are kept so that a trailing or doubled
        // slash fails the test instead of vanishing.
        auto pieces =
            PathText::componentsKeepingEmpty(std::string_view(path).substr(images.size()));
        if (pieces.size() == 3 && std::all_of(pieces.begin(), pieces.end(), [](const auto& p) {
                return !p.empty() && p[0] != '.';
            })) {
            return Kind::androidSystemImage;
        }
    }
    if (auto name = onlyChild(path, join(home, figmaProfileFolder));
        name && figmaProfileNumber(*name)) {
        return Kind::figmaProfile;
    }
    return std::nullopt;
}

bool isOffered(const std::string& path, Kind kind, const std::string& home, Clock::time_point now,
               const AndroidContext& android) {
    // kind judged the text of the path alone. A link inside it could lead to another place, so
    // this comes before every rule.
    if (PathContainment::containsSymlinkComponent(path, home)) {
        return false;
    }
    const std::string name = lastComponent(path);
    switch (kind) {
        case Kind::cursorAgentInstallLeftover: {
            // The two places hold different things: ".tmp-" entries must be folders, downloaded
            // archives must be regular files.
            const bool typeOK =
                startsWith(name, ".tmp-") ? itemIsFolder(path) : isRegularFile(path);
            // An item written within the last day may belong to an install that is still running.
            return typeOK && isUnchanged(path, now - oneDay);
        }
        case Kind::claudeCodeDownload: {
            if (!isRegularFile(path)) {
                return false;
            }
            auto version = claudeDownloadVersion(name);
            if (!version) {
                return false;
            }
            // The download must be strictly older than the version in use: with "1.0.10" in use,
            // "1.0.9" can be offered, but "1.0.10" and "1.0.11" cannot. An in-use name that is no
            // dotted version allows no comparison.
            auto inUse = DeletionSafetyPolicy::cliVersionInUse(join(home, claudeVersionsFolder),
                                                               join(home, claudeCommand));
            if (!inUse || !isDottedVersion(*inUse) || !NumericTextOrder::less(*version, *inUse)) {
                return false;
            }
            return isUnchanged(path, now - oneDay);
        }
        case Kind::androidNDK: {
            if (!isCompleteNDK(path)) {
                return false;
            }
            // The newest is sought among the siblings with this folder included, so the newest
            // complete NDK is not below itself and stays. With 25.1.1 and 26.1.1 complete and
            // 27.0.1 half installed, the newest is 26.1.1, and 25.1.1 can be offered unless it is
            // pinned.
            auto newest = newestCompleteNDK(folderHolding(path));
            if (!newest) {
                return false;
            }
            auto pinned = pinnedNDKVersions(sdkRoot(home), android.ndkEnvironmentPaths);
            if (!pinned) {
                return false;
            }
            return NumericTextOrder::less(name, *newest) && pinned->count(name) == 0;
        }
        case Kind::androidSystemImage: {
            if (!itemIsFolder(path)) {
                return false;
            }
            // A missing answer differs from an empty set: the empty set means no device refers to
            // an image, and the image may go on to the emulator check.
            auto referenced = avdImageFolders(android.avdHomes, sdkRoot(home), home);
            if (!referenced) {
                return false;
            }
            // Containment counts in both directions, so a device that refers to a folder above the
            // image, or to one inside it, keeps the image.
            auto related = [](const std::string& a, const std::string& b) {
                return a == b || PathContainment::isInside(a, b) || PathContainment::isInside(b, a);
            };
            // Both sides come as lowercased standardized and resolved spellings, so a difference
            // in case or a link on the way does not hide a reference.
            for (const auto& spelling : comparableSpellings(path)) {
                for (const auto& reference : *referenced) {
                    if (related(reference, spelling)) {
                        return false;
                    }
                }
            }
            // An unknown probe counts as a running emulator.
            return android.emulatorIsRunning ? !android.emulatorIsRunning() : false;
        }
        case Kind::figmaProfile: {
            if (!itemIsFolder(path)) {
                return false;
            }
            auto number = figmaProfileNumber(name);
            auto current = currentFigmaProfile(folderHolding(path));
            // Compared with the profile in current use, not the highest: if v7 is current, v5 can
            // be offered and v8 is kept.
            return number && current && *number < *current;
        }
    }
    return false;
}

bool refusesDeletion(const std::string& rawPath, const std::string& home, Clock::time_point now,
                     const std::optional<AndroidContext>& android) {
    const std::string path = PathContainment::standardized(rawPath);
    auto k = kind(path, home);
    // False here means that this policy has no say over the path, not that the path may be
    // deleted.
    if (!k) {
        return false;
    }
    // The same rules run again at this point, so an item that was offered earlier is refused if it
    // has since been changed, pinned or referenced.
    const AndroidContext context =
        android ? *android : AndroidContext::current(home, ProcessRunner::processEnvironment());
    return !isOffered(path, *k, home, now, context);
}

bool isWhitelistedPath(const std::string& path, const std::string& home) {
    // Answers by place and name alone, without the offer rules, and takes the path as it is
    // spelled; refusesDeletion is the one that also looks at the state on disk.
    return kind(path, home).has_value();
}

std::vector<ToolDefinition> definitions(const std::string& rawHome, Clock::time_point now,
                                        const std::optional<AndroidContext>& android) {
    // Standardized once here, because the paths built from it are later matched as text by kind.
    const std::string home = PathContainment::standardized(rawHome);
    const AndroidContext context =
        android ? *android : AndroidContext::current(home, ProcessRunner::processEnvironment());
    std::vector<ToolDefinition> rows;
    auto add = [&rows](std::string label, std::vector<std::string> paths) {
        // A tool with nothing to offer gets no row.
        if (!paths.empty()) {
            rows.push_back({std::move(label), std::move(paths)});
        }
    };
    std::vector<std::string> cursor;
    for (const auto& root : cursorVersionsRoots()) {
        // Hidden names are let in for these roots alone, since the leftovers sought there start
        // with ".tmp-".
        auto items = offered(home, root, 1, true, now, context);
        cursor.insert(cursor.end(), items.begin(), items.end());
    }
    auto downloads = offered(home, agentDownloadFolder, 1, false, now, context);
    cursor.insert(cursor.end(), downloads.begin(), downloads.end());
    add("Cursor Agent Install Leftovers", std::move(cursor));
    add("Old Claude Code Downloads", offered(home, claudeDownloadFolder, 1, false, now, context));
    // Each NDK gets a row of its own, and its label carries the version that ndkVersion reads
    // back.
    for (auto& ndk : offered(home, std::string(androidSDKRoot) + "/ndk", 1, false, now, context)) {
        add("Android NDK " + lastComponent(ndk), {ndk});
    }
    add("Unused Android System Images",
        offered(home, std::string(androidSDKRoot) + "/system-images", 3, false, now, context));
    add("Old Figma Profiles", offered(home, figmaProfileFolder, 1, false, now, context));
    return rows;
}

std::optional<std::string> deletionSubtitle(const std::string& rawPath, const std::string& home) {
    const std::string path = PathContainment::standardized(rawPath);
    // A path of no kind compares unequal too, so it also ends here.
    if (kind(path, home) != Kind::androidSystemImage) {
        return std::nullopt;
    }
    // The added 1 skips the slash, which leaves for example "android-34/google_apis/arm64-v8a".
    return path.substr(systemImageFolder(home).size() + 1);
}

// ---- Offer rules ----

std::optional<std::string> onlyChild(std::string_view path, std::string_view parent) {
    std::string prefix(parent);
    // The closing slash keeps "/a/bc" from passing as a child of "/a/b".
    if (prefix.empty() || prefix.back() != '/') {
        prefix += "/";
    }
    if (!startsWith(path, prefix)) {
        return std::nullopt;
    }
    std::string_view rest = path.substr(prefix.size());
    // The parent itself and anything deeper than one level are turned down.
    if (rest.empty() || rest.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(rest);
}

// "1.2" and "26.1.10909125" pass; "26", ".1", "1.", "1..2" and "1.2-beta" do not.
bool isDottedVersion(std::string_view text) {
    if (text.empty() || !isASCIIDigit(text.front()) || !isASCIIDigit(text.back())) {
        return false;
    }
    if (text.find('.') == std::string_view::npos || text.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isASCIIDigit(c) || c == '.'; });
}

std::optional<int> figmaProfileNumber(std::string_view name) {
    // At most seven characters leave six digits, so the value stays within 999999 and cannot
    // overflow an int. "v12" gives 12, and "v007" gives 7.
    if (name.size() < 2 || name.size() > 7 || name.front() != 'v') {
        return std::nullopt;
    }
    int value = 0;
    for (char c : name.substr(1)) {
        if (!isASCIIDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link to a regular file does not count as one.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isUnchanged(const std::string& path, Clock::time_point cutoff) {
    const std::int64_t limit = wholeSeconds(cutoff);
    auto own = modificationSeconds(path);
    // A time equal to the cutoff counts as changed, and so does one in the future.
    if (!own || *own >= limit) {
        return false;
    }
    if (!itemIsFolder(path)) {
        return true;
    }
    auto names = directoryEntryNames(path);
    if (!names) {
        return false;
    }
    // A folder's own time need not move when a file in it is rewritten, so its direct entries are
    // tested too; entries deeper down are not. One that disappears after the listing has no time
    // and counts as changed.
    for (const auto& name : *names) {
        auto child = modificationSeconds(path + "/" + name);
        if (!child || *child >= limit) {
            return false;
        }
    }
    return true;
}

std::optional<Clock::time_point> lastWrite(const std::string& folder) {
    if (!itemIsFolder(folder)) {
        return std::nullopt;
    }
    auto names = directoryEntryNames(folder);
    if (!names) {
        return std::nullopt;
    }
    // The result comes from the entries, not from the folder's own time, so an empty folder keeps
    // this earliest value and loses to any profile written later.
    Clock::time_point latest = FolderSizing::distantPast;
    for (const auto& name : *names) {
        auto child = modificationSeconds(folder + "/" + name);
        if (!child) {
            return std::nullopt;
        }
        latest = std::max(latest, Clock::time_point(std::chrono::seconds(*child)));
    }
    return latest;
}

std::vector<std::string> defaultAVDHomes(const std::string& home, const Environment& environment) {
    static const std::pair<const char*, const char*> sources[] = {
        {"ANDROID_AVD_HOME", ""},
        {"ANDROID_EMULATOR_HOME", "/avd"},
        {"ANDROID_USER_HOME", "/avd"},
        {"ANDROID_SDK_HOME", "/.android/avd"},
        {"ANDROID_PREFS_ROOT", "/.android/avd"},
    };
    // The home's own folder is always looked at; the variables add to it and do not replace it,
    // since a device in any of these places can need an image.
    std::vector<std::string> homes = {home + "/.android/avd"};
    for (const auto& [variable, suffix] : sources) {
        auto it = environment.find(variable);
        // Relative values are passed over. ANDROID_USER_HOME set to "/x/.android" adds
        // "/x/.android/avd", once, even if another variable leads there too.
        if (it == environment.end() || !startsWith(it->second, "/")) {
            continue;
        }
        std::string path = PathContainment::standardized(it->second + suffix);
        if (std::find(homes.begin(), homes.end(), path) == homes.end()) {
            homes.push_back(std::move(path));
        }
    }
    return homes;
}

AndroidContext AndroidContext::current(const std::string& home, const Environment& environment) {
    AndroidContext context;
    context.avdHomes = defaultAVDHomes(home, environment);
    for (const char* variable : {"ANDROID_NDK_HOME", "ANDROID_NDK_ROOT", "ANDROID_NDK"}) {
        auto it = environment.find(variable);
        if (it != environment.end() && startsWith(it->second, "/")) {
            // Kept as written; pinnedNDKVersions standardizes them.
            context.ndkEnvironmentPaths.push_back(it->second);
        }
    }
    // Stored as a call rather than a result, so the process list is read when an image is judged,
    // not when the context is built.
    context.emulatorIsRunning = [] { return isEmulatorRunning(); };
    return context;
}

bool isEmulatorRunning(const ProcessTable& table) {
    auto pids = ProcessWorkingDirectories::allProcessIDs(table);
    if (!pids) {
        // When the processes cannot be listed, an emulator is assumed to run, which keeps the
        // images.
        return true;
    }
    for (auto pid : *pids) {
        auto executable = ProcessWorkingDirectories::executablePath(pid, table);
        // One process whose executable cannot be told is passed over, unlike a failed listing.
        if (!executable) {
            continue;
        }
        const std::string name = lastComponent(*executable);
        if (startsWith(name, "qemu-system-") || name == "emulator") {
            return true;
        }
    }
    return false;
}

std::map<std::string, std::string> iniValues(std::string_view text) {
    std::map<std::string, std::string> values;
    for (const auto& line : nonEmptyLines(text)) {
        // The first "=" splits the line, so "a = b=c" stores "b=c" under "a". A line without one,
        // such as a section heading, is ignored.
        auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string key(trimmingSpacesAndTabs(std::string_view(line).substr(0, equals)));
        std::string value(trimmingSpacesAndTabs(std::string_view(line).substr(equals + 1)));
        if (key.empty() || key[0] == '#') {
            continue;
        }
        // A repeated key keeps its last value, and a value may be empty, so callers test for that.
        values[key] = value;
    }
    return values;
}

std::set<std::string> comparableSpellings(const std::string& path) {
    // These are keys for comparison, not paths to open, because lowercasing can change the name.
    // The set holds one entry when both spellings agree.
    return {PathText::asciiLowercased(PathContainment::standardized(path)),
            PathText::asciiLowercased(PathContainment::resolved(path))};
}

std::optional<std::set<std::string>> avdImageFolders(const std::vector<std::string>& avdHomes,
                                                     const std::string& sdkRoot,
                                                     const std::string& home) {
    // Device folders are gathered from all homes first, then each one's settings are read. The set
    // also drops a device found twice under the same spelling, by its folder and by its ".ini".
    std::set<std::string> avdFolders;
    for (const auto& avdHome : avdHomes) {
        switch (isGone(avdHome, home)) {
            case Presence::goneInsideHome:
                continue;
            case Presence::unknown:
                return std::nullopt;
            case Presence::present:
                break;
        }
        // One home that cannot be read in full makes the whole answer unknown, since a device
        // there could use any image.
        if (!collect(avdHome, avdHome, 0, avdFolders)) {
            return std::nullopt;
        }
    }
    std::set<std::string> referenced;
    for (const auto& avdFolder : avdFolders) {
        switch (isGone(avdFolder, home)) {
            case Presence::goneInsideHome:
                // An ".ini" can outlive its device; a folder gone from inside the home needs no
                // image.
                continue;
            case Presence::unknown:
                return std::nullopt;
            case Presence::present:
                break;
        }
        auto text = BoundedFile::readPathText(avdFolder + "/config.ini", maxDeviceSettingsBytes);
        if (!text || !isValidUTF8(*text)) {
            return std::nullopt;
        }
        bool any = false;
        for (const auto& [key, value] : iniValues(*text)) {
            if (!startsWith(key, "image.sysdir.") || value.empty()) {
                continue;
            }
            any = true;
            // Relative values start at the SDK root:
            // "system-images/android-34/google_apis/arm64-v8a/" becomes a folder under it.
            const std::string folder = startsWith(value, "/") ? value : sdkRoot + "/" + value;
            auto spellings = comparableSpellings(folder);
            referenced.insert(spellings.begin(), spellings.end());
        }
        // A device whose settings name no image still needs one that cannot be told, so no image
        // may be called unused.
        if (!any) {
            return std::nullopt;
        }
    }
    return referenced;
}

bool isCompleteNDK(const std::string& folder) {
    if (!itemIsFolder(folder) || !isRegularFile(folder + "/source.properties")) {
        return false;
    }
    struct stat st {};
    const std::string installer = folder + "/.installer";
    // The ".installer" entry must be absent for certain: any error other than ENOENT counts as
    // incomplete, and a link there counts as present.
    return ::lstat(installer.c_str(), &st) != 0 && errno == ENOENT;
}

std::optional<std::string> newestCompleteNDK(const std::string& parent) {
    auto names = directoryEntryNames(parent);
    if (!names) {
        return std::nullopt;
    }
    std::optional<std::string> newest;
    for (const auto& name : *names) {
        // Incomplete folders are left out, so a half-installed newer NDK does not make the last
        // complete one look superseded.
        if (!isDottedVersion(name) || !isCompleteNDK(parent + "/" + name)) {
            continue;
        }
        if (!newest || NumericTextOrder::less(*newest, name)) {
            newest = name;
        }
    }
    return newest;
}

std::optional<std::set<std::string>> pinnedNDKVersions(
    const std::string& sdkRoot, const std::vector<std::string>& environmentPaths) {
    // Pins come from two sources, the environment's NDK paths and the target of the SDK's
    // "ndk-bundle" link.
    std::vector<std::string> candidates;
    for (const auto& path : environmentPaths) {
        candidates.push_back(PathContainment::standardized(path));
    }
    const std::string bundle = sdkRoot + "/ndk-bundle";
    if (itemIsLink(bundle)) {
        std::string buffer(4096, '\0');
        ssize_t n = ::readlink(bundle.c_str(), buffer.data(), buffer.size());
        // readlink cuts a long target without an error, so a full buffer may hold just part of the
        // path and is treated as unknown.
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return std::nullopt;
        }
        buffer.resize(static_cast<std::size_t>(n));
        // A relative target starts at the folder that holds the link, which is the SDK root.
        candidates.push_back(PathContainment::standardized(
            startsWith(buffer, "/") ? buffer : sdkRoot + "/" + buffer));
    }
    // Lowercased to match the spellings. The pins come out lowercased as well, which makes no
    // difference to isOffered, as it looks up names of digits and dots.
    const std::string prefix = PathText::asciiLowercased(sdkRoot + "/ndk") + "/";
    std::set<std::string> pinned;
    for (const auto& candidate : candidates) {
        for (const auto& spelling : comparableSpellings(candidate)) {
            if (!startsWith(spelling, prefix)) {
                continue;
            }
            // The first piece that is not empty is the version folder: a path ending in
            // "/ndk/25.1.1/toolchains" pins "25.1.1". Deeper pieces are ignored.
            for (const auto& piece :
                 PathText::componentsKeepingEmpty(spelling.substr(prefix.size()))) {
                if (!piece.empty()) {
                    pinned.insert(piece);
                    break;
                }
            }
        }
    }
    return pinned;
}

std::optional<int> currentFigmaProfile(const std::string& folder) {
    auto names = directoryEntryNames(folder);
    if (!names) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, int>> profiles;
    for (const auto& name : *names) {
        if (auto number = figmaProfileNumber(name)) {
            profiles.emplace_back(name, *number);
        }
    }
    if (profiles.empty()) {
        return std::nullopt;
    }
    // A pointer into the vector, valid because the vector does not change after this line.
    const auto* highest = &profiles.front();
    for (const auto& profile : profiles) {
        if (profile.second > highest->second) {
            highest = &profile;
        }
    }
    const std::string highestFolder = folder + "/" + highest->first;
    // Until the highest profile is a folder that holds this file, no profile counts as current,
    // and so none is offered.
    if (!itemIsFolder(highestFolder) || !isRegularFile(highestFolder + "/FigmaProfileMigrated")) {
        return std::nullopt;
    }
    std::optional<std::pair<Clock::time_point, int>> current;
    for (const auto& [name, number] : profiles) {
        auto written = lastWrite(folder + "/" + name);
        // Every profile must have a known time, or the latest could be missed. A plain file with a
        // profile's name has none either and ends the search.
        if (!written) {
            return std::nullopt;
        }
        // The latest write wins, and the higher number breaks a tie: v3 written at 100 and v4 and
        // v5 at 200 give 5.
        if (!current || *written > current->first ||
            (*written == current->first && number > current->second)) {
            current = std::make_pair(*written, number);
        }
    }
    // Set by now, since the list was not empty and each pass either set it or returned.
    return current->second;
}

}  // namespace vorlo::OldToolVersionScanPolicy
