// The gate's rules that look beyond the path text: running processes, links,
// folder contents and clocks; the administrator and contents-only questions.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessWorkingDirectories.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace fs = std::filesystem;

namespace vorlo::DeletionSafetyPolicy {

namespace {

using PathContainment::isInside;
using PathContainment::isSameOrInside;
using PathText::beginsWith;
using PathText::components;
using PathText::endsWith;
using PathText::lastComponent;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bundle names compared exactly with the first folder name under /Applications; an app under
// another name is outside the stale framework rule.
const std::vector<std::string> kBrowserApps = {
    "Google Chrome.app",        "Google Chrome Beta.app", "Google Chrome Dev.app",
    "Google Chrome Canary.app", "Chromium.app",           "Arc.app",
    "Brave Browser.app",        "Microsoft Edge.app",     "Vivaldi.app",
};

// The log folder is listed under both /var and /private/var, because on macOS the first is a link
// to the second and the comparison works on path text.
const std::vector<std::string> kSystemCacheDeletionPrefixes = {
    "/Library/Caches",
    "/Library/Updates",
    "/private/var/log",
    "/var/log",
    "/private/var/db/DiagnosticPipeline",
    "/Library/Logs/DiagnosticReports",
};

std::vector<RunningApplication> runningApplications() {
    return Workspace::shared().runningApplications();
}

// An empty path becomes nullopt so that the comparison with an app's path skips it instead of
// testing a standardized empty string.
std::optional<std::string> presentPath(const std::string& path) {
    return path.empty() ? std::nullopt
                        : std::optional<std::string>(PathContainment::standardized(path));
}

// One entry per running application: the standardized paths of its bundle and executable.
std::vector<RunningProcessPaths> runningProcessPaths() {
    std::vector<RunningProcessPaths> result;
    for (const auto& app : runningApplications()) {
        result.push_back({presentPath(app.bundlePath), presentPath(app.executablePath)});
    }
    return result;
}

// Reads one link step and returns its text as stored, which may be relative; callers join it to
// the link's folder. A missing path or one that is not a link gives nullopt.
std::optional<std::string> readLinkDestination(const std::string& path) {
    std::error_code ec;
    auto target = fs::read_symlink(path, ec);
    if (ec) {
        return std::nullopt;
    }
    return target.string();
}

// nullopt means the folder could not be opened, while an empty list means it holds nothing. The
// Gradle rules depend on that difference, since they refuse on nullopt. Hidden names are included,
// so callers filter them where needed.
std::optional<std::vector<std::string>> listNames(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (auto* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(std::move(name));
        }
    }
    ::closedir(dir);
    return names;
}

// ---- Stale browser frameworks ----

std::optional<std::string> frameworkVersion(const std::string& path) {
    auto parts = components(path);
    // Searching from the end makes the deepest "Versions" folder count:
    // ".../Versions/120.0/Helpers" gives "120.0". "Current" is not a version but the link that
    // points at one, so it gives nullopt.
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i] == "Versions") {
            if (i + 1 >= parts.size() || parts[i + 1].empty() || parts[i + 1] == "Current") {
                return std::nullopt;
            }
            return parts[i + 1];
        }
    }
    return std::nullopt;
}

// Stops at the first component ending in ".app", so a helper app nested in a browser's frameworks
// still leads to the outer browser bundle.
std::optional<std::string> browserAppPath(const std::string& path) {
    std::string built;
    for (const auto& part : components(path)) {
        built += "/" + part;
        if (endsWith(part, ".app")) {
            return built;
        }
    }
    return std::nullopt;
}

struct LoadedVersions {
    bool appIsRunning = false;
    std::set<std::string> versions;
};

// Collects the framework versions named in the paths of running processes that belong to this app.
// The app can be running with no version found, because its main bundle path has no "Versions"
// part; shouldOfferStaleFrameworkVersion relies on seeing that case separately.
LoadedVersions loadedFrameworkVersions(const std::string& app,
                                       const std::vector<RunningProcessPaths>& processes) {
    LoadedVersions result;
    for (const auto& process : processes) {
        for (const auto& path : {process.bundlePath, process.executablePath}) {
            if (!path) {
                continue;
            }
            // The added slash stops an app whose path merely begins with the same text from
            // counting as this one.
            if (*path == app || beginsWith(*path, app + "/")) {
                result.appIsRunning = true;
                if (auto version = frameworkVersion(*path)) {
                    result.versions.insert(*version);
                }
            }
        }
    }
    return result;
}

// Finds which version the "Current" link beside the given version folder points to. A missing or
// unreadable link, or one that leads back to the name "Current", gives nullopt.
std::optional<std::string> currentFrameworkVersion(const std::string& path) {
    auto parts = components(path);
    std::optional<std::size_t> last;
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i] == "Versions") {
            last = i;
            break;
        }
    }
    if (!last) {
        return std::nullopt;
    }
    std::string versionsFolder;
    for (std::size_t i = 0; i <= *last; ++i) {
        versionsFolder += "/" + parts[i];
    }
    // The app is named by its macOS path; where it really is comes from the locations table.
    auto destination = readLinkDestination(Locations::resolve(versionsFolder + "/Current"));
    if (!destination) {
        return std::nullopt;
    }
    // A relative link text such as "121.0" is joined to the Versions folder first; the last
    // component of the result is the version name.
    std::string target = destination->empty() || destination->front() != '/'
                             ? versionsFolder + "/" + *destination
                             : *destination;
    std::string name = lastComponent(PathContainment::standardized(target));
    if (name.empty() || name == "Current") {
        return std::nullopt;
    }
    return name;
}

// With current 121 and loaded {120} in a running app, 119 is offered while 120 and 121 are held
// back. If the app runs but no loaded version could be found, nothing is offered, since any of
// them might be in use.
bool shouldOfferStaleFrameworkVersion(const std::string& version,
                                      const std::optional<std::string>& currentVersion,
                                      const std::set<std::string>& loaded, bool appIsRunning) {
    return version != "Current" && (!currentVersion || version != *currentVersion) &&
           loaded.count(version) == 0 && (!appIsRunning || !loaded.empty());
}

// ---- Spotify ----

std::string spotifyCachePath(const std::string& home) {
    return home + "/Library/Caches/com.spotify.client";
}

std::string spotifyOfflineStoragePath(const std::string& home) {
    return home + "/Library/Application Support/Spotify/PersistentCache/Storage";
}

// The size of the index file stands in for its content: above 1024 bytes it counts as showing
// downloads, while 1024 or fewer, or a file that cannot be read by stat, does not.
bool spotifyOfflineIndexShowsDownloads(const std::string& home) {
    struct stat st {};
    if (::stat((spotifyOfflineStoragePath(home) + "/offline.bnk").c_str(), &st) != 0) {
        return false;
    }
    return st.st_size > 1024;
}

// ---- Gradle ----

std::optional<std::vector<std::int32_t>> gradleDaemonPids(const std::string& folder) {
    // Process ids come from log file names alone: "daemon-4312.out.log" gives 4312. An unreadable
    // folder gives nullopt rather than an empty list, so the caller can treat it as possibly in
    // use.
    auto names = listNames(folder);
    if (!names) {
        return std::nullopt;
    }
    std::vector<std::int32_t> pids;
    const std::string head = "daemon-";
    const std::string tail = ".out.log";
    for (const auto& name : *names) {
        // The length test demands at least one character between head and tail, which also keeps
        // the substr length below from wrapping around.
        if (name.size() <= head.size() + tail.size() || !beginsWith(name, head) ||
            !endsWith(name, tail)) {
            continue;
        }
        std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
        // Ten digits is the length of INT32_MAX (2147483647), so strtoll cannot overflow. A
        // ten-digit value such as 9999999999 still passes here and is dropped by the range test
        // before the narrowing cast.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit) ||
            digits.size() > 10) {
            continue;
        }
        long long value = std::strtoll(digits.c_str(), nullptr, 10);
        if (value > INT32_MAX) {
            continue;
        }
        pids.push_back(static_cast<std::int32_t>(value));
    }
    return pids;
}

// Signal 0 delivers nothing and just checks that the process exists. EPERM means it exists but
// belongs to someone this process may not signal, so it counts as running.
bool isProcessRunning(std::int32_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// lstat gives a link's own date, not the date of what it points to. Failure gives nullopt, which
// the Gradle age test takes as a refusal.
std::optional<std::chrono::system_clock::time_point> modificationDate(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                 std::chrono::nanoseconds(st.st_mtim.tv_nsec) / 1);
}

bool isTelegramMediaCacheDirectory(const std::string& path, const std::string& home) {
    auto parts = telegramGroupContainerRelativeParts(path, home);
    if (!parts) {
        return false;
    }
    auto start = telegramMediaSuffixStart(*parts);
    // The path must end exactly at "media", three components from the account folder.
    // "account-1/postbox/media" has start 0 and size 3 and matches; anything deeper is longer and
    // does not.
    return start && parts->size() == *start + 3;
}

}  // namespace

bool isChromiumFrameworkName(const std::string& name) {
    static const std::string suffix = " Framework.framework";
    // The strict size comparison requires a name in front of the suffix: "Chromium
    // Framework.framework" passes, the bare suffix does not.
    return name.size() > suffix.size() && endsWith(name, suffix);
}

// ---- Stale browser frameworks ----

bool isWhitelistedStaleBrowserFrameworkPath(const std::string& path) {
    if (!beginsWith(path, "/Applications/")) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(std::string("/Applications/").size()));
    // Six components are the app, Contents, Frameworks, the framework, Versions and the version.
    // Just these are checked, so paths inside a version folder match as well as the folder itself.
    if (parts.size() < 6) {
        return false;
    }
    return std::find(kBrowserApps.begin(), kBrowserApps.end(), parts[0]) != kBrowserApps.end() &&
           parts[1] == "Contents" && parts[2] == "Frameworks" &&
           isChromiumFrameworkName(parts[3]) && parts[4] == "Versions" && parts[5] != "Current";
}

// Returning false for a path outside the whitelist means this rule has no objection, not that the
// path may be deleted. For a matching path the running processes and the Current link are read
// anew on each call.
bool staleBrowserFrameworkRefusesDeletion(const std::string& rawPath) {
    const std::string path = PathContainment::standardized(rawPath);
    if (!isWhitelistedStaleBrowserFrameworkPath(path)) {
        return false;
    }
    auto version = frameworkVersion(path);
    auto app = browserAppPath(path);
    // A matching path can still lack a version, for example when a deeper folder named "Versions"
    // ends it. Without a version there is nothing to compare, so the answer is refusal.
    if (!version || !app) {
        return true;
    }
    auto loaded = loadedFrameworkVersions(*app, runningProcessPaths());
    auto current = currentFrameworkVersion(path);
    return !shouldOfferStaleFrameworkVersion(*version, current, loaded.versions,
                                             loaded.appIsRunning);
}

// ---- Old command-line tool versions ----

bool isGrokBinaryName(const std::string& name) {
    // Accepts "grok-0.1.42" and "grok-0.1.42-macos-aarch64", both with version "0.1.42". The
    // version needs a dot, digits at both ends and no double dot, so "grok-1" and "grok-1..2"
    // fail.
    if (!beginsWith(name, "grok-")) {
        return false;
    }
    std::string rest = name.substr(5);
    std::string version = rest;
    if (auto marker = rest.find("-macos-"); marker != std::string::npos) {
        std::string arch = rest.substr(marker + 7);
        // The architecture part allows letters, digits and underscores alone, so a name with a
        // further extension, such as "grok-1.0-macos-arm64.zip", is turned down.
        if (arch.empty() || !std::all_of(arch.begin(), arch.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
            })) {
            return false;
        }
        version = rest.substr(0, marker);
    }
    return !version.empty() && isDigit(version.front()) && isDigit(version.back()) &&
           version.find('.') != std::string::npos && version.find("..") == std::string::npos &&
           std::all_of(version.begin(), version.end(),
                       [](char c) { return isDigit(c) || c == '.'; });
}

// Tests the name alone, for the version a command link points to. accepts also looks at the entry
// on disk for Grok binaries.
bool matches(CLIVersionEntry entry, const std::string& name) {
    return entry == CLIVersionEntry::grokBinary ? isGrokBinaryName(name) : !name.empty();
}

bool accepts(CLIVersionEntry entry, const std::string& name, const std::string& folder) {
    if (entry == CLIVersionEntry::anyName) {
        return !name.empty();
    }
    if (!isGrokBinaryName(name)) {
        return false;
    }
    // lstat does not follow links, so a link with a valid binary name is not accepted as a
    // version; it has to be a regular file.
    struct stat st {};
    return ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Both paths of a store are relative to the home folder. The command is expected to be a link into
// the versions folder, because cliVersionInUse learns the active version from it.
const std::vector<CLIVersionStore>& cliVersionStores() {
    static const std::vector<CLIVersionStore> stores = {
        {".local/share/claude/versions", ".local/bin/claude", "Old Claude Code Versions",
         CLIVersionEntry::anyName},
        {".local/share/cursor-agent/versions", ".local/bin/cursor-agent",
         "Old Cursor Agent Versions", CLIVersionEntry::anyName},
        {"Library/Application Support/Cursor/User/globalStorage/anysphere.cursor-agent-worker/"
         "agent-cli/.local/share/cursor-agent/versions",
         "Library/Application Support/Cursor/User/globalStorage/anysphere.cursor-agent-worker/"
         "agent-cli/.local/bin/cursor-agent",
         "Old Cursor Agent Versions", CLIVersionEntry::anyName},
        {".grok/downloads", ".grok/bin/grok", "Old Grok Versions", CLIVersionEntry::grokBinary},
    };
    return stores;
}

// Maps a path to the store and version it belongs to. In an anyName store a path at any depth
// counts under its first component: "versions/1.0.3/bin" belongs to "1.0.3".
std::optional<CLIVersionInfo> cliVersion(const std::string& path, const std::string& home) {
    for (const auto& store : cliVersionStores()) {
        const std::string root = home + "/" + store.versions;
        if (!isInside(path, root)) {
            continue;
        }
        auto parts = components(std::string_view(path).substr(root.size() + 1));
        // Hidden entries are not treated as versions, in line with the listing in keptCLIVersions,
        // which skips them too.
        if (parts.empty() || parts.front().front() == '.') {
            return std::nullopt;
        }
        // A Grok version is a single file directly in the downloads folder, so a longer path there
        // is no version.
        if (store.entry == CLIVersionEntry::grokBinary &&
            (!isGrokBinaryName(parts.front()) || parts.size() != 1)) {
            return std::nullopt;
        }
        return CLIVersionInfo{root, home + "/" + store.command, parts.front(), store.entry};
    }
    return std::nullopt;
}

std::optional<std::string> cliVersionInUse(const std::string& versionsRoot,
                                           const std::string& command) {
    auto destination = readLinkDestination(command);
    if (!destination) {
        return std::nullopt;
    }
    // A relative link is read from the command's own folder, as the file system would do, not from
    // the working directory.
    std::string target = !destination->empty() && destination->front() == '/'
                             ? *destination
                             : fs::path(command).parent_path().string() + "/" + *destination;
    target = PathContainment::standardized(target);
    // A link leading outside this store tells nothing about which of its versions is active. The
    // nullopt that follows makes keptCLIVersions give up and the deletion be refused.
    if (!beginsWith(target, versionsRoot + "/")) {
        return std::nullopt;
    }
    auto parts = components(std::string_view(target).substr(versionsRoot.size() + 1));
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts.front();
}

// Keeps the version the command points to and the highest one by NumericTextOrder, which may be
// the same. With 1.0.1, 1.0.2 and 1.0.3 present and the command on 1.0.2, the last two are kept.
// nullopt means the active version is unknown, which differs from having nothing to keep.
std::optional<std::set<std::string>> keptCLIVersions(const std::string& versionsRoot,
                                                     const std::string& command,
                                                     CLIVersionEntry entry) {
    auto inUse = cliVersionInUse(versionsRoot, command);
    if (!inUse || !matches(entry, *inUse)) {
        return std::nullopt;
    }
    std::set<std::string> kept = {*inUse};
    std::optional<std::string> newest;
    for (const auto& name : listNames(versionsRoot).value_or(std::vector<std::string>{})) {
        if (name.front() == '.' || !accepts(entry, name, versionsRoot)) {
            continue;
        }
        if (!newest || NumericTextOrder::compare(name, *newest) > 0) {
            newest = name;
        }
    }
    if (newest) {
        kept.insert(*newest);
    }
    return kept;
}

// Refuses in three cases: the entry is not of the store's kind, the active version cannot be
// determined, or the version is one of those kept. A path that maps to no store version is left to
// the gate's other rules.
bool oldCLIVersionRefusesDeletion(const std::string& rawPath) {
    const std::string path = PathContainment::standardized(rawPath);
    auto info = cliVersion(path, cachedHomePath());
    if (!info) {
        return false;
    }
    if (!accepts(info->entry, info->version, info->versionsRoot)) {
        return true;
    }
    auto kept = keptCLIVersions(info->versionsRoot, info->command, info->entry);
    return !kept || kept->count(info->version) > 0;
}

// ---- Gradle leftovers ----

std::optional<GradleLeftover> gradleLeftover(const std::string& path, const std::string& home) {
    // Just the temporary folder itself and direct children of daemon that start with a digit are
    // recognised: "daemon/8.5" qualifies, "daemon/8.5/x" does not.
    if (path == home + "/.gradle/.tmp") {
        return GradleLeftover::tmpFolder;
    }
    const std::string prefix = home + "/.gradle/daemon/";
    if (beginsWith(path, prefix)) {
        std::string rest = path.substr(prefix.size());
        if (!rest.empty() && isDigit(rest.front()) && rest.find('/') == std::string::npos) {
            return GradleLeftover::daemonVersion;
        }
    }
    return std::nullopt;
}

bool isGradleDaemonRunning(std::int32_t pid) {
    // kill gives 0 and negative numbers a special meaning, addressing groups of processes, so they
    // must be caught before isProcessRunning. They count as running, the answer that blocks
    // deletion.
    if (pid <= 0) {
        return true;
    }
    if (!isProcessRunning(pid)) {
        return false;
    }
    // A log can outlive its daemon and the system may reuse the process id, so a live process
    // counts just when its executable is named "java". If the executable cannot be read, the
    // daemon is assumed to be running.
    auto executable = ProcessWorkingDirectories::executablePath(pid);
    if (!executable || executable->empty()) {
        return true;
    }
    return lastComponent(*executable) == "java";
}

// The clock and the process test are passed in, so the outcome follows from these arguments and
// the state of the disk. Every doubtful answer, such as an unreadable folder or an unknown date,
// leads to refusal.
bool gradleLeftoverRefusesDeletion(const std::string& rawPath, const std::string& home,
                                   std::chrono::system_clock::time_point now,
                                   const std::function<bool(std::int32_t)>& isRunning) {
    const std::string path = PathContainment::standardized(rawPath);
    auto kind = gradleLeftover(path, home);
    if (!kind) {
        return false;
    }
    const std::string gradleRoot = home + "/.gradle";
    const std::string daemonFolder = gradleRoot + "/daemon";
    auto hasRunningDaemon = [&](const std::string& folder) {
        auto pids = gradleDaemonPids(folder);
        // The order matters: an unreadable folder counts as having a running daemon, and pids is
        // dereferenced only once it is known to hold a list.
        return !pids || std::any_of(pids->begin(), pids->end(), isRunning);
    };
    if (*kind == GradleLeftover::daemonVersion) {
        // The parents are checked along with the version folder, and before its logs are read, so
        // all three must be folders.
        if (!itemIsFolder(gradleRoot) || !itemIsFolder(daemonFolder) || !itemIsFolder(path)) {
            return true;
        }
        return hasRunningDaemon(path);
    }
    if (!itemIsFolder(gradleRoot) || !itemIsFolder(path)) {
        return true;
    }
    struct stat st {};
    // The temporary folder is not tied to one Gradle version, so a running daemon in any visible
    // version folder blocks it. When there is no daemon folder, this step is skipped and the age
    // test decides.
    if (::lstat(daemonFolder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            return true;
        }
        auto entries = listNames(daemonFolder);
        if (!entries) {
            return true;
        }
        for (const auto& name : *entries) {
            const std::string entry = daemonFolder + "/" + name;
            if (name.front() != '.' && itemIsFolder(entry) && hasRunningDaemon(entry)) {
                return true;
            }
        }
    }
    auto entries = listNames(path);
    if (!entries) {
        return true;
    }
    // The age test covers the folder itself and its direct children, hidden ones included, but not
    // anything deeper.
    std::vector<std::string> checked = {path};
    for (const auto& name : *entries) {
        checked.push_back(path + "/" + name);
    }
    for (const auto& item : checked) {
        auto date = modificationDate(item);
        // 604800 seconds are seven days. An item changed six days ago refuses, one exactly seven
        // days old passes. A date in the future refuses too, since no age can be worked out from
        // it.
        if (!date || *date > now || now - *date < std::chrono::seconds(604800)) {
            return true;
        }
    }
    return false;
}

// ---- Other refusal rules ----

bool spotifyOfflineMusicRefusesDeletion(const std::string& rawPath) {
    // The whole cache folder is guarded, though the evidence comes from the index in a different
    // folder under Application Support.
    const std::string& home = cachedHomePath();
    if (!isSameOrInside(PathContainment::standardized(rawPath), spotifyCachePath(home))) {
        return false;
    }
    return spotifyOfflineIndexShowsDownloads(home);
}

// Looks for the track files themselves, where spotifyOfflineIndexShowsDownloads goes by the index
// size. The walk ends at the first visible entry with the extension ".file"; storage that cannot
// be opened gives false.
bool spotifyHasOfflineTrackFiles(const std::string& home) {
    std::error_code ec;
    fs::recursive_directory_iterator it(spotifyOfflineStoragePath(home),
                                        fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            return false;
        }
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() == '.') {
            if (it->is_directory(ec)) {
                // Skipping a hidden folder by continue alone would still enter it on the next
                // increment, so recursion has to be switched off first.
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->path().extension() == ".file") {
            return true;
        }
    }
    return false;
}

bool mailRunningRefusesDeletion(const std::string& rawPath) {
    // The path is tested first, so the running applications are read just for paths in Mail's
    // download folder.
    return isSameOrInside(PathContainment::standardized(rawPath),
                          cachedHomePath() +
                              "/Library/Containers/com.apple.mail/Data/Library/Mail Downloads") &&
           isAppRunning("com.apple.mail");
}

bool isAppRunning(const std::string& bundleID) {
    auto apps = runningApplications();
    return std::any_of(apps.begin(), apps.end(), [&](const RunningApplication& app) {
        // bundleIdentifier is optional, and an application without one matches no ID.
        return app.bundleIdentifier && *app.bundleIdentifier == bundleID;
    });
}

// ---- Administrator rights and contents-only removal ----

bool requiresAdminPrivileges(const std::string& rawPath) {
    const std::string path = PathContainment::standardized(rawPath);
    // A listed folder itself needs administrator rights as much as what lies inside it.
    return std::any_of(kSystemCacheDeletionPrefixes.begin(), kSystemCacheDeletionPrefixes.end(),
                       [&](const std::string& prefix) { return isSameOrInside(path, prefix); });
}

std::optional<std::vector<std::string>> telegramGroupContainerRelativeParts(
    const std::string& path, const std::string& home) {
    const std::string prefix = home + "/Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/";
    // The prefix ends in a slash, so the container folder itself does not match; the size test
    // also turns away a path with nothing after that slash.
    if (!beginsWith(path, prefix) || path.size() == prefix.size()) {
        return std::nullopt;
    }
    return components(std::string_view(path).substr(prefix.size()));
}

// Returns the index of the account folder, which may sit at the top of the container or one folder
// below: "account-1/postbox/media" gives 0, "stable/account-1/postbox/media" gives 1. Longer paths
// match too, so a caller wanting the media folder itself must compare the length.
std::optional<std::size_t> telegramMediaSuffixStart(const std::vector<std::string>& parts) {
    if (parts.size() > 2 && beginsWith(parts[0], "account-") && parts[1] == "postbox" &&
        parts[2] == "media") {
        return 0;
    }
    if (parts.size() > 3 && beginsWith(parts[1], "account-") && parts[2] == "postbox" &&
        parts[3] == "media") {
        return 1;
    }
    return std::nullopt;
}

bool shouldDeleteContentsOnly(const std::string& rawPath) {
    return shouldDeleteContentsOnlyForHome(rawPath, cachedHomePath());
}

// The home folder is a parameter so the answer can be worked out for a given home;
// shouldDeleteContentsOnly passes the cached one.
bool shouldDeleteContentsOnlyForHome(const std::string& rawPath, const std::string& home) {
    const std::string path = PathContainment::standardized(rawPath);
    for (const auto& prefix : {home + "/Library/Logs", home + "/Library/Logs/DiagnosticReports",
                               home + "/Library/Caches"}) {
        // Equality is intended here, not containment: the shared folder must remain and just be
        // emptied, while a folder inside it, such as one app's cache, can be removed whole.
        if (path == prefix) {
            return true;
        }
    }
    return isTelegramMediaCacheDirectory(path, home);
}

}  // namespace vorlo::DeletionSafetyPolicy
