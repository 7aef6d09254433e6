#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// One row of a list as a list model keys it: a row whose id and revision are
// unchanged shows exactly what it showed before, so it is neither rebuilt nor
// announced as changed.
struct ListRow {
    std::string id;
    std::uint64_t revision = 0;

    friend bool operator==(const ListRow&, const ListRow&) = default;
};

}  // namespace vorlo
