#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlo {

// The decorative radar dial shown while a scan runs: a dark red disc with
// three faint rings, a sweep that turns clockwise once every 2.8 s while a scan
// runs and motion is allowed (resting at -32° otherwise), tiles on a circle
// (app icons first, then system symbols), a centre dot and a rim. Everything
// is measured from the side d of the square it draws in.
struct ScanRadar {
    struct Tile {
        // Clockwise from straight up: -90° for the first tile.
        double angleDegrees = 0;
        // The tile's centre, from the dial's centre (y grows downwards).
        double offsetX = 0;
        double offsetY = 0;
        double side = 0;
        // The symbol's point size (when the tile shows a symbol).
        double symbolSize = 0;
        // The app icon at this index, or else `symbol`.
        bool showsIcon = false;
        std::string symbol;
    };

    static constexpr double turnSeconds = 2.8;
    static constexpr double restingAngleDegrees = -32;
    static constexpr double ringDiameters[3] = {0.32, 0.61, 0.9};
    static constexpr double tileSideFraction = 0.19;
    static constexpr double tileOrbitFraction = 0.31;
    static constexpr double symbolSizeFraction = 0.093;
    static constexpr double tileCornerRadius = 7;
    static constexpr double centreDotDiameter = 6;

    // The side of the square the dial fills in a space of this size.
    static double side(double width, double height);
    // Whether the sweep turns (its timeline runs).
    static bool sweeps(bool isScanning, bool reduceMotion) { return isScanning && !reduceMotion; }
    // The sweep's rotation at `seconds` (any clock in seconds).
    static double sweepAngle(double seconds, bool isScanning, bool reduceMotion);
    // One tile per symbol; the first `iconCount` show app icons instead.
    static std::vector<Tile> tiles(double side, const std::vector<std::string>& symbols,
                                   std::size_t iconCount);
};

}  // namespace vorlo
