/*
 * Turns a safety level into a badge in two steps: the level picks a tone, and the tone alone picks
 * the colours, so tones that no level maps to, such as accent, have colours too.
 */
#include "core/Screens/Shell/AppBadge.hpp"

#include "core/Theme/AppColors.hpp"

namespace vorlo {

namespace {
// The tone's text colour, faint, as the border.
ColorPair faint(ColorPair color) {
    // Changes the by-value copy, so the theme's own colour keeps its alpha.
    color.alpha = 0.22;
    return color;
}
}  // namespace

AppBadge AppBadge::make(SafetyLevel level) {
    return {displayName(level), toneFor(level)};
}

AppBadge::Tone AppBadge::toneFor(SafetyLevel level) {
    switch (level) {
        case SafetyLevel::safe:
            return Tone::safe;
        case SafetyLevel::medium:
            return Tone::warning;
        case SafetyLevel::unknown:
            break;
    }
    // A level the switch does not name also lands here, so it reads as neutral and not as safe.
    return Tone::neutral;
}

AppBadge::Colors AppBadge::colors(Tone tone) {
    using namespace AppColors;
    switch (tone) {
        case Tone::accent:
            return {textSecondary, fillSecondary, borderSubtle};
        case Tone::safe:
            return {statusSafeText, statusSafeFill, faint(statusSafeText)};
        case Tone::warning:
            return {statusCheckText, statusCheckFill, faint(statusCheckText)};
        case Tone::danger:
            return {statusDangerText, statusDangerFill, faint(statusDangerText)};
        case Tone::neutral:
            break;
    }
    return {statusUnsureText, statusUnsureFill, faint(statusUnsureText)};
}

}  // namespace vorlo
