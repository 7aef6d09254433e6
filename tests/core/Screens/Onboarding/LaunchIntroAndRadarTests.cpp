/*
 * Checks the timing of the launch intro and the geometry of its landscape and of the scan radar.
 * IntroRig puts the intro on a manual actor, so its phases move when a test advances the time, and
 * counts how often the sound starts, the sound stops and the intro reports its end. The landscape
 * and the radar get sizes, counts or times as arguments, and the tests compare the numbers that
 * come back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "core/Screens/Onboarding/LaunchIntroState.hpp"
#include "core/Screens/Shell/ScanRadar.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

using namespace vorlo;
using namespace std::chrono_literals;

namespace {

// An intro over the manual main actor with a sound of the given length
// (nothing: no sound, or it did not start).
struct IntroRig {
    explicit IntroRig(bool reduceMotion, std::optional<double> soundLength = std::nullopt) {
        // Both sound closures and the finish callback write to the rig through its address, so a
        // rig must not be moved or copied once it is built.
        LaunchIntroState::Sound sound{[this, soundLength] {
                                          ++plays;
                                          return soundLength;
                                      },
                                      [this] { ++stops; }};
        intro = std::make_unique<LaunchIntroState>(actor, reduceMotion, std::move(sound),
                                                   [this] { ++finishedCount; });
    }
    // Declared before the intro because members are destroyed in reverse order: the intro goes
    // first, while the actor it was built on still exists.
    ManualMainActor actor;
    std::unique_ptr<LaunchIntroState> intro;
    int plays = 0;
    int stops = 0;
    int finishedCount = 0;
};

using Look = LaunchIntroState::Look;

TEST(LaunchIntro, IconThenTitleThenEndsAfterTheFixedStepsWhateverTheSoundsLength) {
    IntroRig rig(false, 5.0);
    EXPECT_EQ(rig.intro->look(), (Look{12, 0, 1.0, 0}));
    rig.intro->start();
    EXPECT_EQ(rig.plays, 1);
    EXPECT_EQ(rig.intro->phase(), 1);
    EXPECT_EQ(rig.intro->look(), (Look{12, 1, 1.0, 0}));
    EXPECT_DOUBLE_EQ(rig.intro->transitionSeconds(), 0.66);

    // Stopping 1 ms short and then taking the last step pins the change of phase to exactly 800
    // ms.
    rig.actor.advance(799ms);
    EXPECT_EQ(rig.intro->phase(), 1);
    rig.actor.advance(1ms);
    EXPECT_EQ(rig.intro->phase(), 2);
    // The second phase moves the first, third and fourth values; the second one already reached 1
    // in the first phase.
    EXPECT_EQ(rig.intro->look(), (Look{0, 1, 0.74, 1}));
    EXPECT_DOUBLE_EQ(rig.intro->transitionSeconds(), 0.85);

    // The second phase lasts 1350 ms, and 800 + 1350 gives the 2150 ms at which the intro ends.
    rig.actor.advance(1349ms);
    EXPECT_EQ(rig.finishedCount, 0);
    rig.actor.advance(1ms);
    // 2.15 s after the start, though the sound would run to 5 s.
    EXPECT_EQ(rig.finishedCount, 1);
    EXPECT_EQ(rig.stops, 1);
    // A long advance afterwards shows that no timer is left to report the end again.
    rig.actor.advance(10s);
    EXPECT_EQ(rig.finishedCount, 1);
}

TEST(LaunchIntro, WithReduceMotionShowsEverythingAtOnceAndLastsAsLongAsTheSound) {
    struct Case {
        std::optional<double> sound;
        std::chrono::milliseconds ends;
    };
    // The end comes at the longer of 450 ms and the sound: no sound and 0.2 s both give 450 ms,
    // 3.0 s gives 3000 ms.
    for (const Case& c : {Case{std::nullopt, 450ms}, Case{0.2, 450ms}, Case{3.0, 3000ms}}) {
        IntroRig rig(true, c.sound);
        rig.intro->start();
        EXPECT_EQ(rig.intro->phase(), 2);
        // Full-size icon, title and a sharp landscape, without animation.
        EXPECT_EQ(rig.intro->look(), (Look{0, 1, 1.0, 1}));
        EXPECT_EQ(rig.intro->transitionSeconds(), 0);
        rig.actor.advance(c.ends - 1ms);
        EXPECT_EQ(rig.finishedCount, 0) << c.ends.count();
        rig.actor.advance(1ms);
        EXPECT_EQ(rig.finishedCount, 1) << c.ends.count();
        // A sound that started is stopped even if its length has passed, as with 0.2 s; if none
        // started, there is nothing to stop.
        EXPECT_EQ(rig.stops, c.sound ? 1 : 0);
    }
}

TEST(LaunchIntro, SkippingEndsOnceAndTakingItAwayEndsSilently) {
    IntroRig skipped(false, 5.0);
    skipped.intro->start();
    skipped.actor.advance(300ms);
    // Skipping reports the end within the call, before the actor runs again.
    skipped.intro->skip();
    EXPECT_EQ(skipped.finishedCount, 1);
    EXPECT_EQ(skipped.stops, 1);
    // Neither a second skip nor the timers of the interrupted phases may report the end or stop
    // the sound again.
    skipped.intro->skip();
    skipped.actor.advance(5s);
    EXPECT_EQ(skipped.finishedCount, 1);
    EXPECT_EQ(skipped.stops, 1);

    IntroRig removed(false, 5.0);
    removed.intro->start();
    removed.actor.advance(1s);
    // Destroying the intro stops the sound but doesn't call the finish callback, and timers still
    // due later must not reach the destroyed object.
    removed.intro.reset();
    EXPECT_EQ(removed.stops, 1);
    removed.actor.advance(5s);
    EXPECT_EQ(removed.finishedCount, 0);
}

TEST(LaunchIntroLandscape, FourHillsOfFortyNineCrestPointsAndTheSpecksScaleWithTheCanvas) {
    const auto hills = LaunchIntroLandscape::hills(1000, 600);
    ASSERT_EQ(hills.size(), 4u);
    for (std::size_t b = 0; b < hills.size(); ++b) {
        const auto& outline = hills[b].outline;
        // The 49 crest points lie at indexes 1 to 49, with one corner before and one after them to
        // close the shape along the bottom edge.
        ASSERT_EQ(outline.size(), 51u);
        EXPECT_DOUBLE_EQ(outline.front().y, 600);
        EXPECT_DOUBLE_EQ(outline.back().x, 1000);
        EXPECT_DOUBLE_EQ(outline[1].x, 0);
        EXPECT_DOUBLE_EQ(outline[49].x, 1000);
        // Each hill starts 0.13 of the height below the one before: at a height of 600 that is
        // 258, 336, 414 and 492.
        EXPECT_DOUBLE_EQ(hills[b].fill.from.y, (0.43 + 0.13 * b) * 600);
    }
    // The first hill's crest starts on its base line (both sines are 0 there).
    EXPECT_DOUBLE_EQ(hills[0].outline[1].y, 0.43 * 600);

    const auto small = LaunchIntroLandscape::specks(500, 300);
    const auto large = LaunchIntroLandscape::specks(1000, 600);
    ASSERT_EQ(large.size(), 180u);
    // Positions are fractions of the canvas worked out from the index, so the same speck lands in
    // the same relative place on each call. For index 1 the y is 0.667 * 600 = 400.2.
    EXPECT_DOUBLE_EQ(large[1].x, 137.0 / 997 * 1000);
    EXPECT_DOUBLE_EQ(large[1].y, (67.0 / 1000 + 0.6) * 600);
    EXPECT_DOUBLE_EQ(large[179].width, 10);
    EXPECT_DOUBLE_EQ(large[179].opacity, 0.16 + 0.05 * 4);
    // On a canvas of half the size the position halves while the speck keeps its width.
    EXPECT_DOUBLE_EQ(small[7].x * 2, large[7].x);
    EXPECT_DOUBLE_EQ(small[7].width, large[7].width);
}

TEST(ScanRadar, SixSymbolsSitClockwiseFromTheTopAtTheirSizesInA156PointFrame) {
    const std::vector<std::string> symbols = {"a", "b", "c", "d", "e", "f"};
    const double d = ScanRadar::side(156, 300);
    EXPECT_DOUBLE_EQ(d, 156);
    const auto tiles = ScanRadar::tiles(d, symbols, 0);
    ASSERT_EQ(tiles.size(), 6u);
    // Six symbols are 360 / 6 = 60 degrees apart, starting at -90. The last angle stays 210 and is
    // not wrapped to -150.
    const double angles[] = {-90, -30, 30, 90, 150, 210};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(tiles[i].angleDegrees, angles[i], 1e-9) << i;
        // The lengths are shares of the side: 0.31 * 156 = 48.36 for the distance from the centre,
        // 0.19 * 156 = 29.64 for a tile and 0.093 * 156 = 14.508 for its symbol.
        EXPECT_NEAR(std::hypot(tiles[i].offsetX, tiles[i].offsetY), 48.36, 1e-9);
        EXPECT_NEAR(tiles[i].side, 29.64, 1e-9);
        EXPECT_NEAR(tiles[i].symbolSize, 14.508, 1e-9);
        EXPECT_FALSE(tiles[i].showsIcon);
        EXPECT_EQ(tiles[i].symbol, symbols[i]);
    }
    // The first straight above the centre, the fourth straight below.
    EXPECT_NEAR(tiles[0].offsetX, 0, 1e-9);
    // The y axis points down, so the top tile has a negative offset.
    EXPECT_NEAR(tiles[0].offsetY, -48.36, 1e-9);
    EXPECT_NEAR(tiles[3].offsetY, 48.36, 1e-9);
}

TEST(ScanRadar, IconsReplaceTheFirstSymbolsAndNoSymbolsMeansNoTiles) {
    const std::vector<std::string> symbols = {"a", "b", "c"};
    struct Case {
        std::size_t icons;
        std::vector<bool> showsIcon;
    };
    // The number of icons may exceed the number of tiles: 8 icons mark all three tiles and add
    // none.
    for (const Case& c : {Case{0, {false, false, false}}, Case{2, {true, true, false}},
                          Case{8, {true, true, true}}}) {
        const auto tiles = ScanRadar::tiles(100, symbols, c.icons);
        ASSERT_EQ(tiles.size(), 3u);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].showsIcon, c.showsIcon[i]) << c.icons << " icons, tile " << i;
        }
    }
    EXPECT_TRUE(ScanRadar::tiles(100, {}, 4).empty());
}

TEST(ScanRadar, TheSweepTurnsOnlyWhileScanningWithMotionAllowed) {
    // One turn takes 2.8 s, so 0.7 s is a quarter turn, or 90 degrees.
    EXPECT_DOUBLE_EQ(ScanRadar::sweepAngle(0.7, true, false), 90);
    // Whole turns drop out: 1000 turns plus 1.4 s leaves half a turn. The wider tolerance allows
    // for rounding at such a large time.
    EXPECT_NEAR(ScanRadar::sweepAngle(1000 * 2.8 + 1.4, true, false), 180, 1e-6);
    EXPECT_NEAR(ScanRadar::sweepAngle(2.8, true, false), 0, 1e-9);
    // When the sweep doesn't turn it rests at -32 degrees, whether no scan runs or motion is
    // reduced.
    EXPECT_DOUBLE_EQ(ScanRadar::sweepAngle(0.7, false, false), -32);
    EXPECT_DOUBLE_EQ(ScanRadar::sweepAngle(0.7, true, true), -32);
    EXPECT_FALSE(ScanRadar::sweeps(true, true));
    EXPECT_TRUE(ScanRadar::sweeps(true, false));
}

}  // namespace
