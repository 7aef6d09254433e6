/*
 * Searches fixed places on disk for things that may be cleaned up and recognizes them with the
 * deletion policy's name tests: superseded Chromium framework versions, stale unfinished
 * downloads, app container caches and macOS installers. The list-returning finders each filter
 * what they see and hand back standardized paths; they only look, delete nothing and share no
 * state. When the folder a finder starts from cannot be listed, its answer is empty rather than an
 * error. Whether a path is really offered is decided later, by the scan that calls them.
 */
#include <algorithm>
#include <cctype>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Caches/CacheDiscoveryPathsDetail.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Locations/Locations.hpp"

// The finders that lean on the deletion policy's own name tests.
namespace vorlo::CacheDiscoveryPaths {

using namespace detail;

// The first match in name order wins, so the choice is stable between scans. The Versions path is
// only put together here; the caller tests that it exists.
std::optional<std::string> chromiumFrameworkVersionsDir(const std::string& app) {
    const std::string frameworks = join(app, "Contents/Frameworks");
    auto names = CacheFolderListing::list(frameworks, /*includeHidden=*/true);
    if (!names) {
        return std::nullopt;
    }
    // The listing comes sorted by name.
    for (const auto& entry : *names) {
        if (DeletionSafetyPolicy::isChromiumFrameworkName(entry.name)) {
            return join(join(frameworks, entry.name), "Versions");
        }
    }
    return std::nullopt;
}

// A version counts as stale when it is a folder in Versions other than the one the Current link
// names.
std::vector<std::string> staleChromiumFrameworkVersionURLs() {
    std::vector<std::string> result;
    const std::string applications = Locations::resolve("/Applications");
    for (const auto& appName : chromiumBrowserAppNames()) {
        const std::string app = join(applications, appName);
        if (!targetExists(app)) {
            continue;
        }
        const auto versions = chromiumFrameworkVersionsDir(app);
        if (!versions || !targetExists(*versions)) {
            continue;
        }
        std::error_code ec;
        const auto destination = std::filesystem::read_symlink(join(*versions, "Current"), ec);
        // Without a readable link nothing tells which version is in use, so this browser is left
        // out altogether.
        if (ec) {
            continue;
        }
        // The link may be absolute or relative to Versions. With Current pointing to "126.0.2",
        // the resolved path ends in Versions/126.0.2, currentName becomes "126.0.2", and a sibling
        // folder "125.0.9" is reported.
        const std::string target = destination.string();
        const std::string resolved = PathContainment::standardized(
            target.starts_with("/") ? target : join(*versions, target));
        const std::string currentName = PathText::lastComponentIgnoringTrailingSlashes(resolved);
        auto children = CacheFolderListing::list(*versions);
        if (!children) {
            continue;
        }
        for (const auto& child : *children) {
            if (child.name == "Current" || !child.isDirectory || child.name == currentName) {
                continue;
            }
            result.push_back(PathContainment::standardized(child.path));
        }
    }
    return result;
}

std::vector<std::string> unfinishedDownloadURLs(const std::string& home,
                                                std::chrono::system_clock::time_point now) {
    auto entries = CacheFolderListing::list(join(home, "Downloads"));
    if (!entries) {
        return {};
    }
    const auto& extensions = DeletionSafetyPolicy::unfinishedDownloadExtensions();
    const auto& folderExtensions = DeletionSafetyPolicy::unfinishedDownloadFolderExtensions();
    std::vector<std::string> result;
    for (const auto& entry : *entries) {
        // Lowercased before the lookup, so an extension written in capitals matches too.
        const std::string ext = PathText::asciiLowercased(PathText::pathExtension(entry.name));
        if (!extensions.contains(ext)) {
            continue;
        }
        // A folder has to pass a second list as well: an extension that marks an unfinished file
        // does not by itself qualify a folder.
        if (entry.isDirectory && !folderExtensions.contains(ext)) {
            continue;
        }
        const auto modified = FolderSizing::contentModificationDate(entry.path);
        // 604800 seconds are seven days. A download last modified exactly seven days ago is
        // included, one from six days ago is not.
        if (now - modified >= std::chrono::seconds(604800)) {
            result.push_back(PathContainment::standardized(entry.path));
        }
    }
    std::stable_sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> containerCacheURLs(const std::string& home) {
    auto containers = CacheFolderListing::list(join(home, "Library/Containers"));
    if (!containers) {
        return {};
    }
    std::vector<std::string> result;
    for (const auto& container : *containers) {
        if (DeletionSafetyPolicy::isProtectedContainerBundleID(container.name)) {
            continue;
        }
        const std::string caches = join(container.path, "Data/Library/Caches");
        if (!targetExists(caches)) {
            continue;
        }
        bool foundFolder = false;
        if (auto children = CacheFolderListing::list(caches)) {
            for (const auto& child : *children) {
                if (child.isDirectory) {
                    foundFolder = true;
                    result.push_back(PathContainment::standardized(child.path));
                }
            }
        }
        // Subfolders stand in for the whole: Caches holding folders A and B gives those two paths,
        // and loose files beside them are not reported. Only when no subfolder was found is Caches
        // itself the result.
        if (!foundFolder) {
            result.push_back(PathContainment::standardized(caches));
        }
    }
    return result;
}

std::vector<std::string> macOSInstallerURLs(const std::string& applications) {
    auto entries = CacheFolderListing::list(applications);
    if (!entries) {
        return {};
    }
    std::vector<std::string> result;
    for (const auto& entry : *entries) {
        // The name test runs first, so the bundle is examined only for entries already named like
        // an installer. Both must hold.
        if (DeletionSafetyPolicy::isMacOSInstallerAppName(entry.name) &&
            DeletionSafetyPolicy::isMacOSInstallerBundleAt(entry.path)) {
            result.push_back(PathContainment::standardized(entry.path));
        }
    }
    std::stable_sort(result.begin(), result.end());
    return result;
}

}  // namespace vorlo::CacheDiscoveryPaths
