#pragma once

#include <cstdint>

namespace vorlo {

// How many rows of a category have a known safety, and their bytes.
struct CategoryTotals {
    std::int64_t count = 0;
    std::int64_t bytes = 0;
};

}  // namespace vorlo
