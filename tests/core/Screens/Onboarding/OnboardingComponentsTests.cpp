/*
 * Covers the small presentation rules of the onboarding screens and the pacing of the scan reveal.
 * The first tests call stateless functions and compare the returned numbers and strings directly.
 * The loading dots and the reveal controller depend on time, so they run on a manual actor whose
 * clock moves only when a test advances it, which lets a test check both sides of a deadline. The
 * reveal tests share a fixture that feeds the controller from a batch the test may swap between
 * passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Screens/Onboarding/OnboardingComponents.hpp"
#include "core/Screens/Onboarding/OnboardingScanRevealController.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
namespace C = OnboardingComponents;

TEST(OnboardingComponentsTest, TheProgressBarDrawsAClampedFillButSpeaksTheRawValue) {
    struct Case {
        double progress;
        double fill;
        std::string spoken;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The drawn fill is held to 0 through 1, while the spoken value is cut toward zero: 45.7 reads
    // as 45, and -0.9 as 0 without a minus sign. Infinity fills the bar, yet it has no whole
    // percentage to speak, so it reads as 0 like NaN.
    for (const auto& c : std::vector<Case>{{0.457, 0.457, "45 percent"},
                                           {1.5, 1.0, "150 percent"},
                                           {-0.2, 0.0, "-20 percent"},
                                           {-0.009, 0.0, "0 percent"},
                                           {nan, 0.0, "0 percent"},
                                           {inf, 1.0, "0 percent"}}) {
        EXPECT_DOUBLE_EQ(C::progressBarFill(c.progress), c.fill) << c.progress;
        EXPECT_EQ(C::progressSpokenValue(c.progress), c.spoken) << c.progress;
    }
}

TEST(OnboardingComponentsTest, ThePrimaryButtonShowsItsLoadingMarkInPlaceOfItsTrailingSymbol) {
    EXPECT_EQ(C::primaryButtonTrailing(true, "arrow.forward", false), "spinner");
    EXPECT_EQ(C::primaryButtonTrailing(true, "arrow.forward", true), "clock");
    EXPECT_EQ(C::primaryButtonTrailing(false, "arrow.forward", true), "arrow.forward");
    EXPECT_EQ(C::primaryButtonTrailing(false, "", false), "");
}

TEST(OnboardingComponentsTest, TheSizeComparisonLabelJoinsItsItemsWithOr) {
    const std::vector<OnboardingSizeComparisonItem> items{
        {"photo", "2 photos"}, {"music.note", "a song"}, {"film", "a film"}};
    EXPECT_EQ(C::sizeComparisonAccessibilityLabel({items[0]}), "That's room for 2 photos");
    EXPECT_EQ(C::sizeComparisonAccessibilityLabel(items),
              "That's room for 2 photos or a song or a film");
    EXPECT_EQ(C::categoryRowAccessibilityLabel("App caches", "1.2 GB"), "App caches, 1.2 GB");
}

TEST(OnboardingComponentsTest, TheBottomFadeBandStartsAfterItsClearance) {
    EXPECT_NEAR(C::fadeStartLocation(140, 24), 24.0 / 140, 1e-12);
    // A band of at most one point takes the clearance itself, capped.
    EXPECT_DOUBLE_EQ(C::fadeStartLocation(0.5, 2), 0.95);
    EXPECT_DOUBLE_EQ(C::fadeStartLocation(140, 0), 0.0);
    EXPECT_DOUBLE_EQ(C::fadeStartLocation(140, -10), 0.0);
    EXPECT_DOUBLE_EQ(C::fadeStartLocation(0, std::numeric_limits<double>::quiet_NaN()), 0.0);

    const auto stops = C::bottomFadeStops(140, 24);
    ASSERT_EQ(stops.size(), 6u);
    // The inner stops are squeezed into what the clearance leaves. With s about 0.171, the stop at
    // 0.35 moves to 0.35 * 0.829 + 0.171, about 0.461, and the one at 0.85 to about 0.876.
    const double s = 24.0 / 140;
    EXPECT_EQ(stops[1], (C::GradientStop{1, s}));
    EXPECT_NEAR(stops[2].location, 0.35 * (1 - s) + s, 1e-12);
    EXPECT_EQ(stops[2].opacity, 0.8);
    EXPECT_NEAR(stops[4].location, 0.85 * (1 - s) + s, 1e-12);
    EXPECT_EQ(stops[5], (C::GradientStop{0, 1}));
    // Without clearance the fade starts at the top of the band.
    EXPECT_EQ(C::bottomFadeStops(140, 0)[1], (C::GradientStop{1, 0}));
}

TEST(OnboardingComponentsTest, FadesWaitByIndexAndReduceMotionKeepsTheExitVisible) {
    EXPECT_NEAR(C::fadeInDelaySeconds(10), 0.8, 1e-12);
    EXPECT_EQ(C::fadeInDelaySeconds(0), 0.0);
    EXPECT_EQ(C::exitFadeOpacity(true, false), 0.0);
    EXPECT_EQ(C::exitFadeOpacity(true, true), 1.0);
    EXPECT_EQ(C::exitFadeOpacity(false, false), 1.0);
}

TEST(OnboardingComponentsTest, TheLoadingTitleCyclesItsDotsOnceASecondAndRestartsAtOne) {
    ManualMainActor actor;
    OnboardingLoadingDots dots(actor);
    dots.appear(false);
    std::vector<std::string> seen{
        C::loadingTitleText("Running your first scan", dots.dotCount(), false)};
    for (int i = 0; i < 4; ++i) {
        actor.advance(1s);
        seen.push_back(C::loadingTitleText("Scan", dots.dotCount(), false));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Running your first scan.", "Scan..", "Scan...",
                                              "Scan.", "Scan.."}));
    EXPECT_EQ(C::loadingTitleAccessibilityLabel("Scan"), "Scan.");

    // Leaving the screen stops the timer; coming back starts at one dot.
    dots.disappear();
    actor.advance(3s);
    EXPECT_EQ(dots.dotCount(), 2);
    dots.appear(false);
    EXPECT_EQ(dots.dotCount(), 1);

    // Reduce Motion: one dot, no timer.
    dots.appear(true);
    // The timer was running from the previous appear, so this call has to stop it as well as skip
    // starting one.
    EXPECT_FALSE(dots.isRunning());
    actor.advance(5s);
    EXPECT_EQ(C::loadingTitleText("Scan", dots.dotCount(), true), "Scan.");
    EXPECT_EQ(C::loadingTitleText("Scan", 3, true), "Scan.");
}

// ---- Reveal pacing ----

OnboardingScanFinding finding(const std::string& id, const std::string& title = "t",
                              const std::string& size = "1 KB") {
    return OnboardingScanFinding(id, title, size, OnboardingIconSource::symbol("folder.fill"));
}

std::vector<std::string> ids(const std::vector<OnboardingScanFinding>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        out.push_back(item.id);
    }
    return out;
}

// Tests steer the controller through these members: batch is what the next poll finds, while calls
// and ready count the polls and the completions.
class RevealTest : public ::testing::Test {
  protected:
    void start() {
        // The comma expression counts the poll and returns a copy of the batch as it stands then,
        // so assigning batch between advances changes what the next pass sees.
        controller.startReveal([this] { return ++calls, batch; },
                               [this] { return controller.sourceScanFinished(); },
                               [this] { ++ready; });
    }
    // Must stay above the controller, which is built from it; members are destroyed in reverse
    // order, so the actor also outlives the controller.
    ManualMainActor actor;
    OnboardingScanRevealController controller{actor};
    std::vector<OnboardingScanFinding> batch;
    int calls = 0;
    int ready = 0;
};

TEST_F(RevealTest, NothingFoundJumpsToFullProgressOneIdlePollAfterTheSourceEnds) {
    start();
    actor.runUntilIdle();
    EXPECT_EQ(ready, 0);
    actor.advance(1s);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(controller.simulatedProgress(), 0.0);
    controller.markSourceScanFinished();
    // An idle controller looks again every 200 ms. The 1 s above ends exactly on a poll, so the
    // finished mark is noticed a full 200 ms later: not at 199 ms, but at 200.
    actor.advance(199ms);
    EXPECT_EQ(ready, 0);
    actor.advance(1ms);
    EXPECT_EQ(ready, 1) << "the next idle poll sees the finished source";
    EXPECT_EQ(controller.simulatedProgress(), 1.0);
    EXPECT_EQ(controller.progressAnimation(),
              OnboardingScanRevealController::ProgressAnimation::finish);
    EXPECT_TRUE(controller.revealedItems().empty());
    const int callsAtEnd = calls;
    actor.advance(5s);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(calls, callsAtEnd) << "the loop ended";

    // Already finished on the first pass: ready at once.
    controller.startReveal([] { return std::vector<OnboardingScanFinding>{}; }, [] { return true; },
                           [this] { ++ready; });
    actor.runUntilIdle();
    EXPECT_EQ(ready, 2);
}

TEST_F(RevealTest, FindingsAreRevealedInFirstSeenOrderOneEvery550Milliseconds) {
    batch = {finding("B"), finding("A")};
    start();
    actor.runUntilIdle();
    EXPECT_EQ(ids(controller.revealedItems()), (std::vector<std::string>{"B"}));
    // A was already waiting from the first batch, so its new place ahead of B changes nothing;
    // only C joins the queue.
    batch = {finding("A"), finding("B"), finding("C")};
    actor.advance(549ms);
    EXPECT_EQ(controller.revealedItems().size(), 1u);
    actor.advance(1ms);
    EXPECT_EQ(ids(controller.revealedItems()), (std::vector<std::string>{"B", "A"}));
    actor.advance(550ms);
    EXPECT_EQ(ids(controller.revealedItems()), (std::vector<std::string>{"B", "A", "C"}));
    // Each reveal closes 12 percent of the gap that remains to 0.9: after three, 0.9 * (1 -
    // 0.681), about 0.287. The last stretch is left for the jump to 1 at the end.
    EXPECT_NEAR(controller.simulatedProgress(), 0.9 * (1 - std::pow(0.88, 3)), 1e-12);

    // A finding that vanishes from later batches is still revealed.
    batch = {finding("D"), finding("E")};
    // This pass queues D and E and reveals D, so E is shown later from the queue although the
    // batch is empty by then.
    actor.advance(550ms);
    batch = {};
    controller.markSourceScanFinished();
    actor.advance(550ms);
    EXPECT_EQ(ids(controller.revealedItems()), (std::vector<std::string>{"B", "A", "C", "D", "E"}));
    EXPECT_EQ(ready, 0) << "nothing waits now, but the next pass ends the loop";
    actor.advance(550ms);
    EXPECT_EQ(ready, 1);
}

TEST_F(RevealTest, ARevealedRowKeepsItsFirstVersionAndDuplicatesAreBufferedOnce) {
    batch = {finding("A", "first"), finding("B", "old"), finding("B", "newer")};
    start();
    actor.runUntilIdle();
    batch = {finding("A", "changed"), finding("B", "latest")};
    // A is already on screen and keeps its title. B is still waiting, so its one queued entry
    // takes the newest version before being shown.
    actor.advance(550ms);
    ASSERT_EQ(controller.revealedItems().size(), 2u);
    EXPECT_EQ(controller.revealedItems()[0].title, "first");
    EXPECT_EQ(controller.revealedItems()[1].title, "latest");
}

TEST_F(RevealTest, CancellingEndsTheLoopWithoutReadyAndARestartClearsTheList) {
    for (int i = 0; i < 10; ++i) {
        batch.push_back(finding("id" + std::to_string(i)));
    }
    start();
    controller.markSourceScanFinished();
    // The first reveal needs no wait, so nine intervals are enough for ten rows.
    actor.advance(9 * 550ms);
    EXPECT_EQ(controller.revealedItems().size(), 10u);
    EXPECT_NEAR(controller.simulatedProgress(), 0.9 * (1 - std::pow(0.88, 10)), 1e-12);
    EXPECT_NEAR(controller.simulatedProgress(), 0.649, 0.001);

    controller.cancel();  // during the sleep after the tenth reveal
    actor.advance(5s);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(controller.revealedItems().size(), 10u) << "what was revealed stays";

    batch = {finding("new")};
    start();
    // Checked before the actor runs: startReveal itself clears the list, the progress and the
    // finished mark, and the first pass comes later.
    EXPECT_TRUE(controller.revealedItems().empty());
    EXPECT_EQ(controller.simulatedProgress(), 0.0);
    EXPECT_FALSE(controller.sourceScanFinished());
    actor.runUntilIdle();
    EXPECT_EQ(ids(controller.revealedItems()), std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace vorlo
