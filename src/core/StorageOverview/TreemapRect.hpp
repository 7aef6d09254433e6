#pragma once

namespace vorlo {

// A rectangle in a map's coordinate space: origin at the top left, y grows down.
struct TreemapRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double area() const { return width * height; }

    friend bool operator==(const TreemapRect&, const TreemapRect&) = default;
};

}  // namespace vorlo
