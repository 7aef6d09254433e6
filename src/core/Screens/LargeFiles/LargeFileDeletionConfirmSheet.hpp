#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/LargeFiles/DuplicateGroup.hpp"
#include "core/LargeFiles/LargeFile.hpp"

namespace vorlo {

// The move-to-Trash sheet of the Large Files tab: the files, largest first,
// and the warnings and button texts it shows.
struct LargeFileDeletionConfirmSheet {
    std::vector<LargeFile> files;
    std::vector<DuplicateGroup> fullyConsumedDuplicateGroups;

    std::vector<LargeFile> sortedFiles() const;
    std::int64_t totalBytes() const;
    std::optional<std::string> iCloudWarning() const;
    // One line per fully selected set (at most three), then "…and n more…".
    std::vector<std::string> allCopiesWarningLines() const;
    std::string groupLabel(const DuplicateGroup& group) const;
    std::string sizeLine() const;
    std::string confirmTitle() const;
    // The folder line of a file card: its path without the last component,
    // the home written as "~".
    static std::string folderOf(const LargeFile& file);

    static constexpr const char* title = "Move selected files to Trash?";
    static constexpr const char* message =
        "These are your own files. Glimbrook moves only the ones you picked to Trash, and you "
        "can put them back if you change your mind.";
};

}  // namespace vorlo
