/*
 * Checks the two steps behind a badge: make() turns a safety level into text and tone, and
 * colors() turns a tone into text, fill and border colours with light and dark values.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/AppBadge.hpp"
#include "core/Theme/AppColors.hpp"

namespace vorlo {
namespace {

using Tone = AppBadge::Tone;

TEST(AppBadge, LevelsReadTheirNamesInTheirTonesColours) {
    EXPECT_EQ(AppBadge::make(SafetyLevel::safe).text, "Safe to Clean");
    EXPECT_EQ(AppBadge::make(SafetyLevel::safe).tone, Tone::safe);
    EXPECT_EQ(AppBadge::make(SafetyLevel::medium).text, "Check First");
    EXPECT_EQ(AppBadge::make(SafetyLevel::medium).tone, Tone::warning);
    EXPECT_EQ(AppBadge::make(SafetyLevel::unknown).text, "Not Sure");
    EXPECT_EQ(AppBadge::make(SafetyLevel::unknown).tone, Tone::neutral);

    // Every tone borders with its text colour at 22 %, except accent, whose
    // border is the subtle border at full strength.
    const auto unsure = AppBadge::colors(Tone::neutral);
    // Light and dark are sampled across the parts, not compared in full. Text and border share the
    // same light value, so the alpha of 0.22 is what sets the border apart.
    EXPECT_EQ(unsure.text.light, AppColors::statusUnsureText.light);
    EXPECT_EQ(unsure.fill.dark, AppColors::statusUnsureFill.dark);
    EXPECT_EQ(unsure.border.light, AppColors::statusUnsureText.light);
    EXPECT_DOUBLE_EQ(unsure.border.alpha, 0.22);
    const auto accent = AppBadge::colors(Tone::accent);
    EXPECT_EQ(accent.text.light, AppColors::textSecondary.light);
    EXPECT_EQ(accent.fill.light, AppColors::fillSecondary.light);
    EXPECT_EQ(accent.border.light, AppColors::borderSubtle.light);
    EXPECT_DOUBLE_EQ(accent.border.alpha, 1.0);
    // Danger and warning are sampled by one colour each, enough to notice two tones being swapped.
    EXPECT_EQ(AppBadge::colors(Tone::danger).fill.light, AppColors::statusDangerFill.light);
    EXPECT_EQ(AppBadge::colors(Tone::warning).text.dark, AppColors::statusCheckText.dark);
}

}  // namespace
}  // namespace vorlo
