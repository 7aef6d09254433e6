/*
 * Derives the confirmation sheet's list order, total, warnings and button text from its two public
 * vectors. Nothing is cached, so a change to either vector shows in the next call. The two are
 * filled separately, and the code copes with a duplicate group whose files are not in the list.
 */
#include "core/Screens/LargeFiles/LargeFileDeletionConfirmSheet.hpp"

#include <algorithm>
#include <filesystem>

#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::vector<LargeFile> LargeFileDeletionConfirmSheet::sortedFiles() const {
    auto sorted = files;
    // Sorts a copy, so the order of files itself is untouched; files of equal size keep their
    // given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const LargeFile& a, const LargeFile& b) {
        return a.sizeBytes > b.sizeBytes;
    });
    return sorted;
}

std::int64_t LargeFileDeletionConfirmSheet::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& file : files) {
        total += file.sizeBytes;
    }
    return total;
}

std::optional<std::string> LargeFileDeletionConfirmSheet::iCloudWarning() const {
    const auto synced = std::count_if(files.begin(), files.end(),
                                      [](const LargeFile& file) { return file.syncsWithICloud; });
    return LargeFile::iCloudDeletionWarning(static_cast<int>(synced),
                                            static_cast<int>(files.size()));
}

// Names a set by its first file id, looked up among the sheet's files. A group without ids, or
// whose first id is not listed, gets the general wording, even if a later id would match.
std::string LargeFileDeletionConfirmSheet::groupLabel(const DuplicateGroup& group) const {
    if (!group.fileIDs.empty()) {
        for (const auto& file : files) {
            if (file.id == group.fileIDs.front()) {
                return file.displayName();
            }
        }
    }
    return Bundle::localizedString("these files");
}

std::vector<std::string> LargeFileDeletionConfirmSheet::allCopiesWarningLines() const {
    std::vector<std::string> lines;
    const auto& groups = fullyConsumedDuplicateGroups;
    // Both bounds matter: with two groups the loop stops at the end of the vector, with five it
    // stops after three.
    for (std::size_t i = 0; i < groups.size() && i < 3; ++i) {
        lines.push_back(Bundle::localizedFormat(
            "You're deleting all %lld copies of %@. No copy will remain.",
            {std::to_string(groups[i].copyCount()), groupLabel(groups[i])}));
    }
    // Five groups give three lines of their own and a fourth line saying 2 more. Exactly three
    // groups get no closing line, and the subtraction cannot wrap below zero here.
    if (groups.size() > 3) {
        lines.push_back(Bundle::localizedFormat("…and %lld more sets where every copy is selected.",
                                                {std::to_string(groups.size() - 3)}));
    }
    return lines;
}

std::string LargeFileDeletionConfirmSheet::sizeLine() const {
    return RemovalSizeLine::text(totalBytes(), std::nullopt);
}

std::string LargeFileDeletionConfirmSheet::confirmTitle() const {
    return Bundle::localizedFormat("Move %lld to Trash", {std::to_string(files.size())});
}

std::string LargeFileDeletionConfirmSheet::folderOf(const LargeFile& file) {
    return displayDirectoryPath(std::filesystem::path(file.path).parent_path().string());
}

}  // namespace vorlo
