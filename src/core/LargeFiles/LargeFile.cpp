/*
 * Turns the raw fields of a scan result into a finished row, and words the warning shown before
 * synced files are deleted. The constructor settles the component paths and the kind, then derives
 * the id, search text, sort name and location label. Searching reads only the stored text, the
 * removal check only the stored paths. Nothing recomputes them, so changing the path, override or
 * label later leaves them as they were.
 */
#include "core/LargeFiles/LargeFile.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

// Cuts before the last slash: "/Users/a/x.mov" gives "/Users/a". For "/x.mov" the slash is at 0
// and the cut would be empty, so the root is returned instead.
std::string parentFolderOf(const std::string& standardizedPath) {
    const auto slash = standardizedPath.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return standardizedPath.substr(0, slash);
}

}  // namespace

LargeFile::LargeFile(Fields fields) : LargeFile(std::move(fields), StandardFolders::home()) {}

LargeFile::LargeFile(Fields fields, const std::string& home)
    : path(std::move(fields.path)),
      sizeBytes(fields.sizeBytes),
      lastUsed(fields.lastUsed),
      category(fields.category),
      isSelected(fields.isSelected),
      displayNameOverride(std::move(fields.displayNameOverride)),
      sourceLabel(std::move(fields.sourceLabel)),
      syncsWithICloud(fields.syncsWithICloud),
      canMoveToTrash(fields.canMoveToTrash),
      canRemoveDownload(fields.canRemoveDownload),
      kind(fields.kind) {
    // A list that was given is kept even when empty; only a missing one falls back to the row's
    // own path.
    if (fields.componentPaths) {
        for (const auto& component : *fields.componentPaths) {
            componentPaths.push_back(PathContainment::standardized(component));
        }
    } else {
        componentPaths.push_back(PathContainment::standardized(path));
    }
    if (!kind) {
        kind = LargeFileKind::kind(PathText::pathExtension(PathText::lastComponent(path)));
    }
    id = PathContainment::standardized(path);

    const std::string folder = parentFolderOf(id);
    // Newlines keep the parts from running together into one word. The kind must be settled before
    // this point, or its badge would be missing from the search text.
    std::string haystack = displayName();
    haystack += "\n" + folder;
    if (sourceLabel) {
        haystack.append("\n").append(*sourceLabel);
    }
    if (kind) {
        haystack.append("\n").append(kind->badgeText());
    }
    searchHaystack = TextFolding::foldedForSearch(haystack);
    sortableName = TextFolding::sortableName(displayName());

    // A source label wins even for a file inside iCloud Drive.
    if (sourceLabel) {
        locationLabel = *sourceLabel;
    } else if (auto inCloud =
                   iCloudDriveLocation(parentFolderOf(PathContainment::standardized(path)), home)) {
        locationLabel = *inCloud;
    } else {
        locationLabel = abbreviatingHome(folder, PathContainment::standardized(home));
    }
}

std::string LargeFile::displayName() const {
    return displayNameOverride ? *displayNameOverride : PathText::lastComponent(path);
}

std::string LargeFile::formattedSize() const {
    return formatBytes(sizeBytes);
}

bool LargeFile::matchesSearchQuery(const std::string& query) const {
    return TextFolding::matchesAllTerms(searchHaystack, query);
}

bool LargeFile::matchesFoldedTerms(const std::vector<std::string>& terms) const {
    return TextFolding::containsAllTerms(searchHaystack, terms);
}

// Compares exact strings, so the deleted paths must be standardized as the components are.
bool LargeFile::isFullyRemoved(const std::set<std::string>& deletedPaths) const {
    for (const auto& component : componentPaths) {
        if (deletedPaths.count(component) == 0) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> LargeFile::iCloudDriveLocation(const std::string& folder,
                                                          const std::string& home) {
    const std::string root =
        PathContainment::standardized(home + "/Library/Mobile Documents/com~apple~CloudDocs");
    const std::string path = PathContainment::standardized(folder);
    if (path == root) {
        return Bundle::localizedString("iCloud Drive");
    }
    // The closing slash ends the match at a folder boundary, so a sibling named
    // "com~apple~CloudDocs2" is not taken for the drive. "Work/2024" below the root gives "iCloud
    // Drive/Work/2024".
    const std::string prefix = root.back() == '/' ? root : root + "/";
    if (PathText::beginsWith(path, prefix)) {
        return Bundle::localizedString("iCloud Drive") + "/" + path.substr(prefix.size());
    }
    return std::nullopt;
}

std::optional<std::string> LargeFile::iCloudDeletionWarning(int syncedCount, int totalCount) {
    if (syncedCount < 1) {
        return std::nullopt;
    }
    // Tested before the "All" case, which 1 of 1 would also satisfy, with a plural text. Further
    // down, 3 of 3 gives "All 3 files", 1 of 4 the singular and 2 of 5 "2 of these files".
    if (totalCount == 1) {
        return Bundle::localizedString(
            "This file syncs with iCloud, so it also leaves your other devices.");
    }
    if (syncedCount >= totalCount) {
        return Bundle::localizedFormat(
            "All %lld files sync with iCloud, so they also leave your other devices.",
            {std::to_string(totalCount)});
    }
    if (syncedCount == 1) {
        return Bundle::localizedString(
            "1 of these files syncs with iCloud, so it also leaves your other devices.");
    }
    return Bundle::localizedFormat(
        "%lld of these files sync with iCloud, so they also leave your other devices.",
        {std::to_string(syncedCount)});
}

}  // namespace vorlo
