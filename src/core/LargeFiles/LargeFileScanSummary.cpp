/*
 * Builds the figures a scan reports beside its rows. Each cloud-only file is first given a
 * provider from its path, then added to that provider's group, and the groups are kept in rank
 * order as they are created. Nothing here takes a lock, so a caller that adds from several threads
 * must do the locking itself.
 */
#include "core/LargeFiles/LargeFileScanSummary.hpp"

#include <algorithm>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string LargeFileScanSummary::CloudProvider::displayName() const {
    switch (kind) {
        case Case::iCloudDrive:
            return "iCloud Drive";
        case Case::oneDrive:
            return "OneDrive";
        case Case::dropbox:
            return "Dropbox";
        case Case::googleDrive:
            return "Google Drive";
        case Case::box:
            return "Box";
        case Case::other:
            return otherName;
        case Case::unknown:
            return Bundle::localizedString("Cloud");
    }
    return {};
}

// The rank is the enumerator's position in `Case`, so reordering that enum reorders the cloud
// groups.
int LargeFileScanSummary::CloudProvider::sortRank() const {
    return static_cast<int>(kind);
}

LargeFileScanSummary::CloudProvider LargeFileScanSummary::CloudProvider::provider(
    const std::string& path, bool isUbiquitous, const std::string& home) {
    // The trailing slash keeps a sibling such as "CloudStorage2" from matching as a prefix.
    const std::string storage = PathContainment::resolved(home + "/Library/CloudStorage") + "/";
    const std::string standardized = PathContainment::standardized(path);
    const auto slash = standardized.rfind('/');
    const std::string parent = slash == 0 ? "/" : standardized.substr(0, slash);
    // Only the parent is resolved: a last component that is itself a link keeps its own place
    // instead of its target's.
    const std::string resolvedParent = PathContainment::resolved(parent);
    const std::string full =
        (resolvedParent == "/" ? "" : resolvedParent) + "/" + PathText::lastComponent(standardized);
    if (PathText::beginsWith(full, storage)) {
        const auto parts = PathText::components(std::string_view(full).substr(storage.size()));
        std::string folder = parts.empty() ? std::string() : parts.front();
        // The text after the first dash is dropped, so "OneDrive-Personal" becomes "OneDrive" and
        // "Acme-Team-2" becomes the other provider "Acme".
        const auto dash = folder.find('-');
        if (dash != std::string::npos) {
            folder.resize(dash);
        }
        if (folder == "OneDrive") {
            return of(Case::oneDrive);
        }
        if (folder == "Dropbox") {
            return of(Case::dropbox);
        }
        if (folder == "GoogleDrive") {
            return of(Case::googleDrive);
        }
        if (folder == "Box") {
            return of(Case::box);
        }
        // Reached when the folder's name starts with a dash, which leaves nothing to name a
        // provider by.
        if (folder.empty()) {
            return of(Case::unknown);
        }
        return other(folder);
    }
    return of(isUbiquitous ? Case::iCloudDrive : Case::unknown);
}

const std::set<std::string, std::less<>>& LargeFileScanSummary::SkippedLibrary::extensions() {
    static const std::set<std::string, std::less<>> all = {"photoslibrary", "imovielibrary",
                                                           "tvlibrary", "musiclibrary", "theater"};
    return all;
}

int LargeFileScanSummary::cloudOnlyCount() const {
    int total = 0;
    for (const auto& group : cloudOnly) {
        total += group.count;
    }
    return total;
}

void LargeFileScanSummary::addCloudOnly(const CloudProvider& provider, std::int64_t bytes) {
    // Providers compare by kind and `otherName`, so two different `other` providers get separate
    // groups.
    auto it = std::find_if(cloudOnly.begin(), cloudOnly.end(),
                           [&](const CloudGroup& group) { return group.provider == provider; });
    if (it != cloudOnly.end()) {
        it->count += 1;
        it->bytes += bytes;
        return;
    }
    cloudOnly.push_back({provider, 1, bytes});
    // Sorting is needed only after a new group; adding to an existing one changes no rank.
    std::stable_sort(cloudOnly.begin(), cloudOnly.end(),
                     [](const CloudGroup& a, const CloudGroup& b) {
                         return a.provider.sortRank() < b.provider.sortRank();
                     });
}

std::string LargeFileScanSummary::rootName(const std::string& path) {
    const std::string last = PathText::lastComponent(PathContainment::standardized(path));
    if (last == "com~apple~CloudDocs") {
        return Bundle::localizedString("iCloud Drive");
    }
    return last;
}

}  // namespace vorlo
