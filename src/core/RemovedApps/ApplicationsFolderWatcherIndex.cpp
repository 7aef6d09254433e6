/*
 * Builds the index of installed apps from the root folders and lists the folders below them that
 * belong to event watching. A build takes the previous index along, both to spare reading
 * unchanged bundles again and to keep the apps of a root that cannot be judged now, because its
 * volume is away, another one answers at its path or its listing failed. Without that, those apps
 * would be missing from the new index as if they had been removed. Apps are keyed by standardized
 * path, with file numbers in a parallel map under the same keys.
 */
#include <dirent.h>
#include <sys/stat.h>

#include "core/Apps/AppFolders.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

// A root has depth 0. A folder at depth 32 is still listed and read, but its subfolders, at 33,
// are left out.
constexpr int maxFolderDepth = 32;

// A missing key, a value that is no string and an empty string all give none, so readApp can fall
// through to its next choice of name.
std::optional<std::string> nonEmptyString(const nlohmann::json& info, const char* key) {
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string() || found->get<std::string>().empty()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Serves one build: build() moves next_ out at its end. The previous index is held by reference
// and must outlive the builder.
class IndexBuilder {
  public:
    explicit IndexBuilder(const ApplicationsFolderWatcher::Index& previous) : previous_(previous) {}

    ApplicationsFolderWatcher::Index build(const std::vector<std::string>& roots) {
        const std::string home = StandardFolders::home();
        for (const std::string& root : roots) {
            const std::string path = PathContainment::standardized(root);
            const auto known = previous_.roots.find(path);
            if (targetExists(path)) {
                if (const auto device = RemovedAppWatchPolicy::deviceNumber(path)) {
                    // The old device number is kept along with the old entries, so the next build
                    // still sees the mismatch and keeps them again until the first volume is back.
                    // Bundles found on the present volume are still considered below, but cannot
                    // replace a kept entry.
                    if (known != previous_.roots.end() && known->second.device != *device) {
                        // Another volume answers at this path now.
                        keepPreviousEntries(path);
                        next_.roots[path] = known->second;
                    } else {
                        next_.roots[path] = {*device, RemovedAppWatchPolicy::resolvedPath(path)};
                    }
                }
                const auto bundles = AppFolders::appBundleURLs(path, home);
                // No list means the listing failed, which differs from an empty list: an empty one
                // lets the root's old apps drop out of the index.
                if (!bundles) {
                    keepPreviousEntries(path);
                    continue;
                }
                for (const std::string& bundle : *bundles) {
                    consider(bundle);
                }
                continue;
            }
            if (known == previous_.roots.end()) {
                continue;
            }
            // The root itself is missing, so the device is asked of the closest folder above it
            // that still exists. If the volume is not judged gone, the root and its apps stay out
            // of the new index.
            const std::string ancestor =
                RemovedAppWatchPolicy::nearestExistingAncestor(known->second.resolvedPath);
            if (RemovedAppWatchPolicy::rootVolumeIsGone(
                    known->second.device, RemovedAppWatchPolicy::deviceNumber(ancestor))) {
                // The drive that held the root went away: its apps did not.
                keepPreviousEntries(path);
                next_.roots[path] = known->second;
            }
        }
        return std::move(next_);
    }

  private:
    void keepPreviousEntries(const std::string& root) {
        // The closing slash keeps "/Applications" from also matching "/Applications2/X.app". Keys
        // are sorted, so the matching ones lie together from lower_bound on.
        const std::string prefix = root == "/" ? root : root + "/";
        for (auto it = previous_.apps.lower_bound(prefix);
             it != previous_.apps.end() && PathText::beginsWith(it->first, prefix); ++it) {
            next_.apps.insert_or_assign(it->first, it->second);
            if (const auto number = previous_.fileNumbers.find(it->first);
                number != previous_.fileNumbers.end()) {
                next_.fileNumbers[it->first] = number->second;
            } else {
                // A number from another source must not stay beside the old app, or a later build
                // could take the pair for one file.
                next_.fileNumbers.erase(it->first);
            }
        }
    }

    void consider(const std::string& bundle) {
        if (PathText::pathExtension(bundle) != "app") {
            return;
        }
        const std::string key = PathContainment::standardized(bundle);
        // The first entry for a path wins, whether it was kept from the previous index or found
        // through an overlapping root.
        if (next_.apps.contains(key)) {
            return;
        }
        const std::optional<std::uint64_t> number = RemovedAppWatchPolicy::fileNumber(key);
        const auto previousNumber = previous_.fileNumbers.find(key);
        const auto previousApp = previous_.apps.find(key);
        // The old entry is reused only with an equal file number and a known bundle ID. Number 812
        // before and now spares the read; 812 turned 990 means a replaced bundle. An app without
        // an ID is read anew in each build, since its Info.plist may have been incomplete.
        if (number && previousNumber != previous_.fileNumbers.end() &&
            previousNumber->second == *number && previousApp != previous_.apps.end() &&
            previousApp->second.bundleID) {
            next_.apps[key] = previousApp->second;
        } else {
            next_.apps[key] = ApplicationsFolderWatcher::readApp(key);
        }
        if (number) {
            next_.fileNumbers[key] = *number;
        }
    }

    const ApplicationsFolderWatcher::Index& previous_;
    ApplicationsFolderWatcher::Index next_;
};

bool isFolderEntry(const std::string& path, unsigned char type) {
    if (type == DT_DIR) {
        return true;
    }
    // Some file systems do not report entry types and answer DT_UNKNOWN; only then is the path
    // itself examined.
    if (type != DT_UNKNOWN) {
        return false;
    }
    return itemIsFolder(path);
}

}  // namespace

std::set<std::string> ApplicationsFolderWatcher::Index::bundleIDs() const {
    std::set<std::string> ids;
    for (const auto& [key, app] : apps) {
        if (app.bundleID) {
            ids.insert(TextFolding::lowercased(*app.bundleID));
        }
    }
    return ids;
}

ApplicationsFolderWatcher::Index ApplicationsFolderWatcher::index(
    const std::vector<std::string>& roots, const Index& reusing) {
    return IndexBuilder(reusing).build(roots);
}

InstalledApp ApplicationsFolderWatcher::readApp(const std::string& bundlePath) {
    const nlohmann::json info = AppBundleReach::readInfoPlist(bundlePath);
    InstalledApp app;
    app.bundleURL = bundlePath;
    app.bundleID = AppBundleReach::bundleIDIn(info);
    if (auto name = nonEmptyString(info, "CFBundleDisplayName")) {
        app.name = std::move(*name);
    } else if (auto bundleName = nonEmptyString(info, "CFBundleName")) {
        app.name = std::move(*bundleName);
    } else {
        app.name =
            PathText::deletingExtension(PathText::lastComponentIgnoringTrailingSlashes(bundlePath));
    }
    return app;
}

// Paths that no longer exist are absent from the result, so the caller leaves their entries as
// they are.
std::map<std::string, InstalledApp> ApplicationsFolderWatcher::reread(
    const std::vector<std::string>& paths) {
    std::map<std::string, InstalledApp> apps;
    for (const std::string& path : paths) {
        if (targetExists(path)) {
            apps[path] = readApp(path);
        }
    }
    return apps;
}

std::vector<std::string> ApplicationsFolderWatcher::eventFolders(
    const std::vector<std::string>& roots, const std::vector<std::string>& rootPaths) {
    const std::string home = StandardFolders::home();
    std::vector<std::string> folders;
    std::set<std::string> seen;
    // The two lists are paired by position: rootPaths[i] is walked, while roots[i] chooses the
    // skip rule. Surplus items in the longer list are ignored.
    for (std::size_t i = 0; i < roots.size() && i < rootPaths.size(); ++i) {
        if (!targetIsFolder(rootPaths[i]) || !seen.insert(rootPaths[i]).second) {
            continue;
        }
        folders.push_back(rootPaths[i]);
        const AppBundleReach::SkipRule skips =
            AppFolders::skipRule(PathContainment::standardized(roots[i]), home);
        std::vector<std::pair<std::string, int>> pending{{rootPaths[i], 0}};
        while (!pending.empty()) {
            auto [folder, depth] = pending.back();
            pending.pop_back();
            DIR* dir = ::opendir(folder.c_str());
            // A folder that cannot be opened stays in the result; only its subfolders remain
            // unknown.
            if (dir == nullptr) {
                continue;
            }
            std::vector<std::string> children;
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.empty() || name[0] == '.' || AppBundleReach::isBundleFolderName(name)) {
                    continue;
                }
                const std::string child = folder == "/" ? "/" + name : folder + "/" + name;
                if (isFolderEntry(child, entry->d_type) && !itemIsLink(child)) {
                    children.push_back(child);
                }
            }
            ::closedir(dir);
            for (const std::string& child : children) {
                // The set insertion comes last, so a folder refused for depth or by one root's
                // skip rule is not marked as seen and can still be taken through another root.
                if (depth + 1 > maxFolderDepth || (skips && skips(child)) ||
                    !seen.insert(child).second) {
                    continue;
                }
                folders.push_back(child);
                pending.emplace_back(child, depth + 1);
            }
        }
    }
    return folders;
}

}  // namespace vorlo
