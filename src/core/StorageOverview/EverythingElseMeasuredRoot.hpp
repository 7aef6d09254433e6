#pragma once

#include <cstdint>
#include <vector>

#include "core/StorageOverview/EverythingElseMeasureRoot.hpp"
#include "core/StorageOverview/OverviewSizedItem.hpp"

namespace vorlo {

// One root's result: its measured folders (normalized paths, in the walk's
// order) and the bytes directly in it that belong to no listed folder.
struct EverythingElseMeasuredRoot {
    EverythingElseMeasuredRoot(EverythingElseMeasureRoot root,
                               std::vector<OverviewSizedItem> folders, std::int64_t looseFileBytes);
    // A root measured as one block: no folders, all its bytes loose.
    EverythingElseMeasuredRoot(EverythingElseMeasureRoot root, std::int64_t totalBytes);

    EverythingElseMeasureRoot root;
    std::vector<OverviewSizedItem> folders;
    std::int64_t looseFileBytes = 0;  // never below 0

    std::int64_t totalBytes() const;

    friend bool operator==(const EverythingElseMeasuredRoot&,
                           const EverythingElseMeasuredRoot&) = default;
};

}  // namespace vorlo
