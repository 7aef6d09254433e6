#pragma once

#include <cstdint>

namespace vorlo {

enum class ColorScheme { light, dark };

// A palette colour: one sRGB value (0xRRGGBB) for the light appearance and one
// for the dark, picked each time it is drawn so a change of appearance
// recolours everything without rebuilding it.
struct ColorPair {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    double alpha = 1.0;

    // The dark value only for the dark scheme; the light one otherwise.
    std::uint32_t resolved(ColorScheme scheme) const {
        return scheme == ColorScheme::dark ? dark : light;
    }

    friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

// `Color(light:dark:)`: the one way palette colours are made.
constexpr ColorPair Color(std::uint32_t light, std::uint32_t dark) {
    return ColorPair{light, dark, 1.0};
}

// The same value in both appearances.
constexpr ColorPair FixedColor(std::uint32_t rgb, double alpha = 1.0) {
    return ColorPair{rgb, rgb, alpha};
}

}  // namespace vorlo
