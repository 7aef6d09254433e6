#pragma once

#include <cstdint>

namespace vorlo {

// The size and age filter a large-file scan ran with.
struct LargeFileFilterSnapshot {
    std::int64_t sizeMB = 0;
    std::int64_t ageDays = 0;

    friend bool operator==(const LargeFileFilterSnapshot&,
                           const LargeFileFilterSnapshot&) = default;
};

}  // namespace vorlo
