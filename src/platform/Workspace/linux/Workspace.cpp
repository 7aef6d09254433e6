/*
 * Answers which .app bundles are installed and which are running, using folder listings,
 * Info.plist files and the process table. The installed queries list the application folders and
 * filter by URL scheme or bundle identifier, while the running query works backwards from a
 * process's executable path to its bundle. Both draw bundle details from one mutex-guarded cache,
 * whose entries hold only while the plist's time and size stay the same. Callers share one live
 * instance unless a test has set another.
 */
#include "platform/Workspace/Workspace.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

// runningApplications counts on this starting with the four characters ".app" when it cuts out the
// bundle path.
constexpr std::string_view macOSFolderMarker = ".app/Contents/MacOS/";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes outside ASCII become where char is signed.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Joins the schemes of all URL types in document order, keeping duplicates and case. Entries of
// the wrong JSON type are skipped one by one, so a bad one does not lose the rest.
std::vector<std::string> urlSchemes(const nlohmann::json& root) {
    std::vector<std::string> schemes;
    const auto types = root.find("CFBundleURLTypes");
    if (types == root.end() || !types->is_array()) {
        return schemes;
    }
    for (const auto& type : *types) {
        if (!type.is_object()) {
            continue;
        }
        const auto list = type.find("CFBundleURLSchemes");
        if (list == type.end() || !list->is_array()) {
            continue;
        }
        for (const auto& scheme : *list) {
            if (scheme.is_string()) {
                schemes.push_back(scheme.get<std::string>());
            }
        }
    }
    return schemes;
}

ApplicationBundleInfo readInfoPlist(const std::string& plistPath) {
    ApplicationBundleInfo info;
    const auto root = PropertyList::read(plistPath);
    if (root && root->is_object()) {
        info.bundleIdentifier = PropertyList::string(*root, "CFBundleIdentifier");
        info.displayName = PropertyList::string(*root, "CFBundleDisplayName");
        info.urlSchemes = urlSchemes(*root);
        info.executableName = PropertyList::string(*root, "CFBundleExecutable");
    }
    return info;
}

bool isAppBundleName(const std::string& name) {
    // The comparison is case-sensitive: "a.app" passes, while ".app", ".x.app" and "a.APP" do not.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0 && name[0] != '.';
}

// The visible children of a folder, sorted by name; nothing when it cannot be listed.
std::vector<fs::directory_entry> sortedChildren(const std::string& folder) {
    std::vector<fs::directory_entry> children;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An error while stepping ends the loop without throwing, and the children read so far are
    // kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().filename().string().starts_with(".")) {
            continue;
        }
        children.push_back(*it);
    }
    std::sort(children.begin(), children.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return children;
}

bool isRealFolder(const fs::directory_entry& entry) {
    std::error_code ec;
    // is_directory follows links, so the second test is what keeps a link to a folder out.
    return entry.is_directory(ec) && !entry.is_symlink(ec);
}

std::atomic<const Workspace*> testingWorkspace{nullptr};

}  // namespace

// Reads the plist anew on each call, past the cache. Only a path that is no folder gives nullopt;
// a bundle whose plist yields no dictionary gives a default info.
std::optional<ApplicationBundleInfo> Workspace::bundleInfo(const std::string& bundlePath) {
    std::error_code ec;
    if (!fs::is_directory(bundlePath, ec)) {
        return std::nullopt;
    }
    return readInfoPlist(bundlePath + "/Contents/Info.plist");
}

std::string Workspace::mainExecutableName(const std::string& bundlePath,
                                          const std::optional<std::string>& declared) {
    // The declared name has to be a single path component to count; otherwise the bundle's own
    // name decides.
    if (declared && !declared->empty() && *declared != "." && *declared != ".." &&
        declared->find('/') == std::string::npos) {
        return *declared;
    }
    const auto slash = bundlePath.rfind('/');
    const std::string name = slash == std::string::npos ? bundlePath : bundlePath.substr(slash + 1);
    const auto dot = name.rfind('.');
    // Only the last extension goes: "/Applications/My.Tool.app" gives "My.Tool". A name whose only
    // dot comes first is kept whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

const Workspace& Workspace::shared() {
    // Loaded once into a local, so a change by another thread cannot turn the checked pointer null
    // before it is used.
    if (const Workspace* replaced = testingWorkspace.load()) {
        return *replaced;
    }
    static const LinuxWorkspace live;
    return live;
}

// The pointer is not owned, so the workspace must outlive its use through shared(). Null brings
// the live one back.
void Workspace::setSharedForTesting(const Workspace* workspace) {
    testingWorkspace.store(workspace);
}

LinuxWorkspace::LinuxWorkspace(const ProcessTable& processes) : processes_(processes) {}

std::vector<std::string> LinuxWorkspace::applicationFolders() {
    return {Locations::resolve("/Applications"), StandardFolders::home() + "/Applications"};
}

// A missing plist is cached too, as an empty info with stamp 0 and size -1. Once the file appears
// its size no longer matches, and it is read.
ApplicationBundleInfo LinuxWorkspace::cachedInfo(const std::string& bundlePath) const {
    const std::string plistPath = bundlePath + "/Contents/Info.plist";
    std::error_code ec;
    const auto status = fs::status(plistPath, ec);
    std::int64_t stamp = 0;
    std::int64_t size = -1;
    if (!ec && fs::is_regular_file(status)) {
        stamp = fs::last_write_time(plistPath, ec).time_since_epoch().count();
        // On failure file_size returns the largest uintmax_t, which the cast turns into -1, so a
        // file that has just vanished counts as missing.
        size = static_cast<std::int64_t>(fs::file_size(plistPath, ec));
    }
    {
        std::lock_guard lock(mutex_);
        auto found = cache_.find(bundlePath);
        if (found != cache_.end() && found->second.stamp == stamp && found->second.size == size) {
            return found->second.info;
        }
    }
    // The plist is read without the lock so that other lookups need not wait. Two threads may both
    // read it, and the later one's entry stays.
    ApplicationBundleInfo info = size < 0 ? ApplicationBundleInfo{} : readInfoPlist(plistPath);
    std::lock_guard lock(mutex_);
    cache_[bundlePath] = CachedInfo{stamp, size, info};
    return info;
}

std::vector<LinuxWorkspace::Installed> LinuxWorkspace::installedApplications() const {
    std::vector<Installed> apps;
    for (const auto& folder : applicationFolders()) {
        for (const auto& child : sortedChildren(folder)) {
            if (!isRealFolder(child)) {
                continue;
            }
            const std::string name = child.path().filename().string();
            if (isAppBundleName(name)) {
                apps.push_back({child.path().string(), cachedInfo(child.path().string())});
                // A bundle is not searched for further bundles. Other folders are searched one
                // level down, so Utilities/B.app is found but Utilities/More/C.app is not.
                continue;
            }
            for (const auto& nested : sortedChildren(child.path().string())) {
                if (isRealFolder(nested) && isAppBundleName(nested.path().filename().string())) {
                    apps.push_back({nested.path().string(), cachedInfo(nested.path().string())});
                }
            }
        }
    }
    return apps;
}

std::vector<std::string> LinuxWorkspace::urlsForApplicationsToOpen(const std::string& url) const {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    const std::string scheme = lowercased(url.substr(0, colon));
    std::vector<std::string> result;
    for (const auto& app : installedApplications()) {
        const bool claims = std::any_of(
            app.info.urlSchemes.begin(), app.info.urlSchemes.end(),
            [&](const std::string& declared) { return lowercased(declared) == scheme; });
        if (claims) {
            result.push_back(app.path);
        }
    }
    return result;
}

std::vector<std::string> LinuxWorkspace::urlsForApplications(
    const std::string& bundleIdentifier) const {
    // Without this, an empty identifier would match bundles that declare an empty one.
    if (bundleIdentifier.empty()) {
        return {};
    }
    const std::string wanted = lowercased(bundleIdentifier);
    std::vector<std::string> result;
    for (const auto& app : installedApplications()) {
        if (app.info.bundleIdentifier && lowercased(*app.info.bundleIdentifier) == wanted) {
            result.push_back(app.path);
        }
    }
    return result;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() const {
    std::vector<RunningApplication> result;
    for (const auto& process : processes_.processes()) {
        const std::string& exe = process.executablePath;
        // The last marker wins, so a program of a bundle nested in another's Contents/MacOS
        // belongs to the inner bundle.
        const auto marker = exe.rfind(macOSFolderMarker);
        if (marker == std::string::npos) {
            continue;
        }
        const auto nameStart = marker + macOSFolderMarker.size();
        if (nameStart >= exe.size() || exe.find('/', nameStart) != std::string::npos) {
            continue;  // not directly in Contents/MacOS
        }
        RunningApplication app;
        app.pid = process.pid;
        app.executablePath = exe;
        app.uid = process.uid;
        app.startTime = process.startTime;
        // For "/Applications/Foo.app/Contents/MacOS/Foo" the marker is at 17, and the first 21
        // characters are "/Applications/Foo.app".
        app.bundlePath = exe.substr(0, marker + 4);
        const auto info = cachedInfo(app.bundlePath);
        app.bundleIdentifier = info.bundleIdentifier;
        // Another program in the same Contents/MacOS folder is listed too, with this flag false.
        app.isMainProgram =
            exe.substr(nameStart) == mainExecutableName(app.bundlePath, info.executableName);
        result.push_back(std::move(app));
    }
    return result;
}

}  // namespace vorlo
