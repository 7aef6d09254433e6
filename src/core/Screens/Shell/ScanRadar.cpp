/*
 * Computes the dial's geometry as plain numbers, keeping no state: tiles scales its offsets and
 * sizes by the side it is given, and sweepAngle depends only on its arguments.
 */
#include "core/Screens/Shell/ScanRadar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo {

double ScanRadar::side(double width, double height) {
    return std::max(0.0, std::min(width, height));
}

double ScanRadar::sweepAngle(double seconds, bool isScanning, bool reduceMotion) {
    if (!sweeps(isScanning, reduceMotion)) {
        return restingAngleDegrees;
    }
    // std::fmod keeps the sign of its input, so a clock value below zero needs one turn added:
    // -0.7 becomes 2.1, which gives 270°.
    double phase = std::fmod(seconds, turnSeconds);
    if (phase < 0) {
        phase += turnSeconds;
    }
    return phase / turnSeconds * 360.0;
}

std::vector<ScanRadar::Tile> ScanRadar::tiles(double side, const std::vector<std::string>& symbols,
                                              std::size_t iconCount) {
    std::vector<Tile> result;
    const std::size_t count = symbols.size();
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Subtracting a quarter turn puts the first tile at the top; with four symbols the second
        // gets angle 0 and sits right of the centre.
        const double angle =
            static_cast<double>(i) / static_cast<double>(count) * 2 * std::numbers::pi -
            std::numbers::pi / 2;
        Tile tile;
        tile.angleDegrees = angle * 180 / std::numbers::pi;
        tile.offsetX = std::cos(angle) * tileOrbitFraction * side;
        tile.offsetY = std::sin(angle) * tileOrbitFraction * side;
        tile.side = tileSideFraction * side;
        tile.symbolSize = symbolSizeFraction * side;
        tile.showsIcon = i < iconCount;
        tile.symbol = symbols[i];
        result.push_back(std::move(tile));
    }
    return result;
}

}  // namespace vorlo
