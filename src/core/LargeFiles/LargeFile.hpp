#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/LargeFiles/LargeFileCategory.hpp"
#include "core/LargeFiles/LargeFileKind.hpp"

namespace vorlo {

// One large file, bundle or downloaded AI model as the scans report it and the
// Large Files tab shows it. An immutable value: the derived texts are computed
// once, when the row is made, so search and display never touch the disk.
struct LargeFile {
    using TimePoint = std::chrono::system_clock::time_point;

    // What a row is made from. `componentPaths` defaults to the path alone;
    // `kind` to the kind the path's extension gives.
    struct Fields {
        std::string path;
        std::int64_t sizeBytes = 0;
        TimePoint lastUsed{};
        LargeFileCategory category = LargeFileCategory::other;
        bool isSelected = false;
        std::optional<std::string> displayNameOverride;
        std::optional<std::string> sourceLabel;
        std::optional<std::vector<std::string>> componentPaths;
        bool syncsWithICloud = false;
        bool canMoveToTrash = true;
        bool canRemoveDownload = false;
        std::optional<LargeFileKind> kind;
    };

    // `home` places the row in iCloud Drive or abbreviates its folder; by
    // default the current user's home folder.
    explicit LargeFile(Fields fields);
    LargeFile(Fields fields, const std::string& home);

    std::string path;
    std::int64_t sizeBytes = 0;
    TimePoint lastUsed{};
    LargeFileCategory category = LargeFileCategory::other;
    bool isSelected = false;
    std::optional<std::string> displayNameOverride;
    std::optional<std::string> sourceLabel;
    // Every path that makes up the row, standardized.
    std::vector<std::string> componentPaths;
    bool syncsWithICloud = false;
    bool canMoveToTrash = true;
    bool canRemoveDownload = false;
    std::optional<LargeFileKind> kind;
    // The standardized path.
    std::string id;
    // What the search field is matched against, already folded.
    std::string searchHaystack;
    // Where the row is shown to live.
    std::string locationLabel;
    // The display name as the name sort compares it.
    std::string sortableName;

    // The override, else the last component of the path.
    std::string displayName() const;
    std::string formattedSize() const;

    // Every whitespace-separated term of the query occurs in the haystack,
    // case- and diacritic-insensitively; an empty query matches.
    bool matchesSearchQuery(const std::string& query) const;
    // The same, for terms already folded by `TextFolding::foldedSearchTerms`.
    bool matchesFoldedTerms(const std::vector<std::string>& terms) const;
    // Every component path is among the deleted paths (true when none).
    bool isFullyRemoved(const std::set<std::string>& deletedPaths) const;

    // "iCloud Drive" or "iCloud Drive/<rest>" for a folder in the home's
    // iCloud Drive; nothing otherwise.
    static std::optional<std::string> iCloudDriveLocation(const std::string& folder,
                                                          const std::string& home);
    // The warning shown before files that sync with iCloud go to the Trash.
    static std::optional<std::string> iCloudDeletionWarning(int syncedCount, int totalCount);

    friend bool operator==(const LargeFile&, const LargeFile&) = default;
};

}  // namespace vorlo
