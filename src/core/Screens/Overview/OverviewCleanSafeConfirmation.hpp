#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Store/OverviewBreakdown.hpp"

namespace vorlo {

class VorloStore;

// The question before the Overview moves its safe items to the Trash: the
// total, and one row per category that adds to it, set against the category's
// size on the disk.
struct OverviewCleanSafeConfirmation {
    struct Row {
        OverviewCategory category = OverviewCategory::appCaches;
        std::string name;
        std::string symbol;
        std::string tileColor;
        std::int64_t safeBytes = 0;
        std::string safeText;  // formatBytes of the safe bytes
        std::string ofText;    // " of 3.4 GB"
    };

    std::string title;
    std::string detail;
    std::vector<Row> rows;

    static OverviewCleanSafeConfirmation make(VorloStore& store,
                                              const OverviewBreakdown& breakdown);
};

}  // namespace vorlo
