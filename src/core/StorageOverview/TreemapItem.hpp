#pragma once

#include <string>

namespace vorlo {

// What one tile stands for: an id and the size to show (bytes, as a double).
// Only weights above 0 take part in a layout.
struct TreemapItem {
    std::string id;
    double weight = 0;

    friend bool operator==(const TreemapItem&, const TreemapItem&) = default;
};

}  // namespace vorlo
