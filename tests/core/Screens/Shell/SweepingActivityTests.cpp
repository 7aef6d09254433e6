#include <gtest/gtest.h>

#include "core/Screens/Shell/SweepingActivity.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;

// 1 January 2001 00:00 UTC, where the swing's clock starts.
const std::chrono::system_clock::time_point referenceDate{978'307'200s};

TEST(SweepingActivity, TheBoxScalesUniformlyToTheSmallerSide) {
    const struct {
        double width, height, scale;
    } cases[] = {
        {32, 17, 0.5},   // half scale
        {64, 64, 1},     // full scale, the height to spare
        {64, 34, 1},     // the designed box
        {256, 34, 1},    // the width to spare
        {640, 340, 10},  // grows as far as it is given room
        {0, 34, 0},      // no room
        {-10, 34, 0},    // a negative proposal draws nothing
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SweepingActivity::scale(c.width, c.height), c.scale)
            << c.width << " × " << c.height;
    }
}

TEST(SweepingActivity, ThePhaseIsASineOfOnePointSixSecondsFromTheReferenceDate) {
    const struct {
        std::chrono::system_clock::duration sinceReference;
        double phase;
    } cases[] = {
        {0ms, 0},
        {400ms, 1},
        {800ms, 0},
        {1200ms, -1},
        {1600ms, 0},
        {2000ms, 1},
        {200ms, 0.70710678118654757},
        {-1200ms, 1},             // before the reference date the sine runs on
        {24h * 9000 + 400ms, 1},  // 9000 days on: 486 000 000 whole periods
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SweepingActivity::phase(referenceDate + c.sinceReference, false), c.phase, 1e-6)
            << std::chrono::duration<double>(c.sinceReference).count() << " s";
    }
    // Reduce Motion stops the swing at its middle.
    EXPECT_EQ(SweepingActivity::phase(referenceDate + 400ms, true), 0);
}

TEST(SweepingActivity, TheBroomSwingsOneWayWhileTheStarsDriftTheOtherAndPulse) {
    const struct {
        double phase;
        bool reduceMotion;
        double angle, broomX, starsX, opacity;
    } cases[] = {
        {1, false, 54, 19, -7, 1},    // furthest right, leaning most
        {-1, false, -10, -19, 7, 1},  // furthest left, leaning back
        {0, false, 22, 0, 0, 0.4},    // passing the middle, the stars dim
        {0.5, false, 38, 9.5, -3.5, 0.7}, {-0.5, false, 6, -9.5, 3.5, 0.7},
        {1, true, 22, 0, 0, 1},  // still: centred, leaning 22°, stars lit
    };
    for (const auto& c : cases) {
        const auto pose = SweepingActivity::pose(c.phase, c.reduceMotion);
        EXPECT_DOUBLE_EQ(pose.broomAngleDegrees, c.angle) << c.phase;
        EXPECT_DOUBLE_EQ(pose.broomOffsetX, c.broomX) << c.phase;
        EXPECT_DOUBLE_EQ(pose.broomOffsetY, -3) << c.phase;
        EXPECT_DOUBLE_EQ(pose.starsOffsetX, c.starsX) << c.phase;
        EXPECT_DOUBLE_EQ(pose.starsOffsetY, 6) << c.phase;
        EXPECT_DOUBLE_EQ(pose.starsOpacity, c.opacity) << c.phase;
    }
    EXPECT_FALSE(SweepingActivity::redraws(true, true));
    EXPECT_FALSE(SweepingActivity::redraws(false, false));
    EXPECT_TRUE(SweepingActivity::redraws(false, true));
}

}  // namespace
}  // namespace vorlo
