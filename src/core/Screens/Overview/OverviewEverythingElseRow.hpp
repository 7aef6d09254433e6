#pragma once

#include <cstdint>
#include <string>

#include "core/Store/OverviewBreakdown.hpp"

namespace vorlo {

enum class EverythingElsePhase;

// The Overview's row for the used space no category accounts for; the way
// into the everything-else screen.
struct OverviewEverythingElseRow {
    std::int64_t bytes = 0;
    double share = 0;
    std::string shareText;
    std::string sizeText;
    std::string detail;
    bool shimmers = false;

    static OverviewEverythingElseRow make(const OverviewBreakdown& breakdown,
                                          EverythingElsePhase phase);
};

}  // namespace vorlo
