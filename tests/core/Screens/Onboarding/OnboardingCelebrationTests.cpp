/*
 * Checks that the celebration's wording follows the byte count it is built from, and that its
 * count-up text copes with odd animation values. Zero bytes hide the amount and the Trash
 * reminder, a small amount shows both, and a large one also replaces the general line with a size
 * comparison.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Screens/Onboarding/OnboardingCelebration.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/SizeComparisonCatalog.hpp"

namespace vorlo {
namespace {

TEST(OnboardingCelebrationTest, WhatTheScreenSaysFollowsTheBytesMoved) {
    const OnboardingCelebration none(0);
    EXPECT_FALSE(none.showsAmount);
    EXPECT_EQ(none.title, "You're all set");
    EXPECT_EQ(none.spaceContextLine, "This computer has a little more breathing room.");
    EXPECT_EQ(none.trashReminder, "");
    EXPECT_FALSE(none.countsUp);

    const OnboardingCelebration small(1000);
    EXPECT_TRUE(small.showsAmount);
    EXPECT_TRUE(small.countsUp);
    EXPECT_EQ(small.spaceContextLine, "This computer has a little more breathing room.");
    EXPECT_EQ(small.trashReminder, "Empty your Trash to reclaim this space.");
    EXPECT_EQ(small.amountAccessibilityLabel,
              formatBytes(1000) + " moved to trash, not yet reclaimed");

    // The expected text comes from the catalog's own item, so the test survives a change of
    // comparison.
    const std::int64_t large = 3'000'000'000;
    const auto item = SizeComparisonCatalog::item(large);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(OnboardingCelebration(large).spaceContextLine,
              "That's room for " + item->displayLabel + ".");
}

TEST(OnboardingCelebrationTest, TheCountUpShowsWholeBytesFromZero) {
    EXPECT_EQ(OnboardingCelebration::amountText(0), formatBytes(0));
    // Fractions are cut, not rounded, so 1999.9 does not read as 2000.
    EXPECT_EQ(OnboardingCelebration::amountText(1999.9), formatBytes(1999));
    EXPECT_EQ(OnboardingCelebration::amountText(-5), formatBytes(0));
    EXPECT_EQ(OnboardingCelebration::amountText(std::numeric_limits<double>::quiet_NaN()),
              formatBytes(0));
}

}  // namespace
}  // namespace vorlo
