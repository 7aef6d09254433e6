#pragma once

#include <string>

#include "core/Safety/SafetyInfo.hpp"
#include "core/Theme/ColorPair.hpp"

namespace vorlo {

// The small coloured label that names a safety level or a state.
struct AppBadge {
    enum class Tone { neutral, accent, safe, warning, danger };

    struct Colors {
        ColorPair text;
        ColorPair fill;
        ColorPair border;
    };

    std::string text;
    Tone tone = Tone::neutral;

    // "Safe to Clean" in the safe colours, "Check First" in the check
    // colours, anything else "Not Sure" in the unsure colours.
    static AppBadge make(SafetyLevel level);
    static Tone toneFor(SafetyLevel level);
    static Colors colors(Tone tone);
};

}  // namespace vorlo
