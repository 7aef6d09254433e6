#pragma once

#include <cstdint>

namespace vorlo {

// The size an app row, tile or suite shows: a figure, a waiting mark while it
// is measured, muted when it comes from the last scan.
struct AppRowSize {
    std::int64_t bytes = 0;
    bool isPending = false;
    bool isFromLastScan = false;

    friend bool operator==(const AppRowSize&, const AppRowSize&) = default;
};

}  // namespace vorlo
