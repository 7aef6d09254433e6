/*
 * Exercises window state without a real window: when the main content replaces onboarding, when
 * closing becomes quitting, where a dropdown panel lands and how the search field gains and loses
 * focus. The root view's delay runs on a manual actor, so the test steps time to the millisecond
 * without waiting. The search field works on a string the test owns, which lets the test both set
 * the query and read it back.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/CapsuleSearchFieldState.hpp"
#include "core/Screens/Shell/DropdownLayout.hpp"
#include "core/Screens/Shell/RootViewState.hpp"
#include "core/Screens/Shell/WindowSizing.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;

TEST(RootViewState, LaunchAfterOnboardingShowsTheMainContentAtOnce) {
    ManualMainActor actor;
    RootViewState root(actor, true, false);
    root.appear();
    EXPECT_TRUE(root.showsMainAppContent());
    EXPECT_TRUE(root.showsMainApp());
    EXPECT_FALSE(root.showsOnboarding());
    EXPECT_TRUE(root.showsAppChrome());
    EXPECT_TRUE(root.isLifecycleActive());
    // No timer is pending, so this path shows the content without going through the reveal delay.
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

TEST(RootViewState, ExitingToHomeRevealsTheMountedContentAfterTheDelayUnlessUndone) {
    ManualMainActor actor;
    RootViewState root(actor, false, false);
    int changes = 0;
    root.setOnChange([&] { ++changes; });
    root.appear();
    EXPECT_FALSE(root.showsMainAppContent());
    EXPECT_FALSE(root.showsAppChrome());

    root.setOnboardingExitingToHome(true);
    // Mounting and revealing are separate steps. The content exists as soon as the exit begins,
    // but showsMainApp stays false until the delay has passed.
    EXPECT_TRUE(root.showsMainAppContent());
    EXPECT_FALSE(root.showsMainApp());
    EXPECT_FALSE(root.onboardingTakesClicks());
    EXPECT_FALSE(root.isLifecycleActive());
    // One millisecond short of the delay. The next step completes it, which pins the reveal to 120
    // ms.
    actor.advance(119ms);
    EXPECT_FALSE(root.showsMainApp());
    actor.advance(1ms);
    EXPECT_TRUE(root.showsMainApp());
    const int afterReveal = changes;

    // Completing onboarding, not starting the exit, is what removes it and activates the
    // lifecycle.
    root.setHasCompletedOnboarding(true);
    EXPECT_FALSE(root.showsOnboarding());
    EXPECT_TRUE(root.isLifecycleActive());
    EXPECT_GT(changes, afterReveal);

    // An exit undone within the delay reveals nothing.
    RootViewState undone(actor, false, false);
    undone.setOnboardingExitingToHome(true);
    actor.advance(60ms);
    undone.setOnboardingExitingToHome(false);
    // Far beyond the 120 ms, so a reveal that outlived the undo would show up here.
    actor.advance(1s);
    EXPECT_FALSE(undone.showsMainApp());
    EXPECT_FALSE(undone.showsMainAppContent());

    // Under Reduce Motion the content is opaque at once.
    RootViewState still(actor, false, true);
    still.setOnboardingExitingToHome(true);
    EXPECT_TRUE(still.showsMainApp());
}

TEST(WindowSizing, ClosingWhileACleanRunsBecomesAQuitRequest) {
    using Decision = WindowSizing::CloseDecision;
    EXPECT_EQ(WindowSizing::closeDecision(true, true), Decision::terminateInstead);
    EXPECT_EQ(WindowSizing::closeDecision(true, false), Decision::proceed);
    EXPECT_EQ(WindowSizing::closeDecision(false, true), Decision::proceed);
}

TEST(DropdownLayout, PanelHangsBelowFlipsUpNearTheBottomAndStaysInsideTheSides) {
    using DropdownLayout::origin;
    using DropdownLayout::Point;
    using DropdownLayout::Rect;
    // Y grows upwards and a point is the panel's lower left corner; the visible area spans y 40 to
    // 740 and x 0 to 1000. For the anchor at y 400, a panel 120 high lands at 400 - 4 - 120 = 276.
    // At y 100 the same sum gives -24, below 40, so the panel goes above the trigger at 100 + 24 +
    // 4 = 128.
    const Rect visible{0, 40, 1000, 700};
    struct Case {
        Rect anchor;
        std::optional<Rect> visible;
        double width;
        double height;
        Point expected;
    };
    const std::vector<Case> cases = {
        {{100, 400, 80, 24}, visible, 200, 120, {100, 276}},
        // Near the bottom: 4 points above the trigger.
        {{100, 100, 80, 24}, visible, 200, 120, {100, 128}},
        // Taller than both sides: above, past the top.
        {{100, 300, 80, 24}, visible, 200, 900, {100, 328}},
        // Near the right edge: ends flush with it; near the left: starts at it.
        {{900, 400, 80, 24}, visible, 200, 120, {800, 276}},
        {{-30, 400, 80, 24}, visible, 200, 120, {0, 276}},
        // Wider than the visible frame: the right edge wins.
        {{100, 400, 80, 24}, visible, 1200, 120, {-200, 276}},
        // No screen: below the trigger, no clamping.
        {{900, 10, 80, 24}, std::nullopt, 200, 120, {900, -114}},
    };
    // Sideways, the right limit is the visible edge less the width: 1000 - 200 = 800. For the 1200
    // wide panel it is -200, and that value stands even though it lies left of the visible area.
    for (const auto& c : cases) {
        EXPECT_EQ(origin(c.anchor, c.visible, c.width, c.height), c.expected)
            << c.anchor.x << "," << c.anchor.y;
    }
    // The widest label plus 62, rounded up, with the second argument as the minimum: 130.4 gives
    // 192.4, hence 193. Without labels the 62 remains.
    EXPECT_EQ(DropdownLayout::popupWidth({90.2, 130.4}, 80), 193);
    EXPECT_EQ(DropdownLayout::popupWidth({90.2}, 240), 240);
    EXPECT_EQ(DropdownLayout::popupWidth({}, 0), 62);

    // The list of enabled flags is one shorter than the options, and the row without a flag must
    // come out disabled. Row 1 shows that a selected row can be disabled too.
    const auto rows = DropdownLayout::optionRows({"Largest", "Newest", "Name"}, 1, {true, false});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].isEnabled && !rows[0].isSelected && rows[0].hint.empty());
    EXPECT_TRUE(rows[1].isSelected && !rows[1].isEnabled);
    EXPECT_EQ(rows[1].hint, "Available after the scan finishes");
    EXPECT_FALSE(rows[2].isEnabled);
}

TEST(CapsuleSearchFieldState, EscapeClearThenUnfocusAndFindSelectsAllOnce) {
    std::string query = "cache";
    CapsuleSearchFieldState field(query);
    field.focusChanged(true);
    field.escape();
    EXPECT_EQ(query, "");
    EXPECT_TRUE(field.isFocused());
    field.escape();
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(field.isWatchingOutsideClicks());

    // Find while unfocused focuses and selects once the focus arrived.
    query = "log";
    EXPECT_TRUE(field.find());
    EXPECT_TRUE(field.isFocused());
    // Find again while focused selects again; a plain refocus never does.
    EXPECT_TRUE(field.find());
    // The argument decides the outcome: true keeps the focus, false drops it.
    field.outsideClick(true);
    EXPECT_TRUE(field.isFocused());
    field.outsideClick(false);
    EXPECT_FALSE(field.isFocused());
    // False means no select-all, so the earlier finds leave no request behind for a later focus.
    EXPECT_FALSE(field.focusChanged(true));

    // The field already has focus, so clearing adds no watch. The three counted below come from
    // the first focusChanged, the first find and the focusChanged just above.
    field.clearButton();
    EXPECT_EQ(query, "");
    EXPECT_TRUE(field.isFocused());
    // One watch per focus, never two at once; leaving removes it.
    EXPECT_EQ(field.watchesInstalled(), 3);
    field.disappear();
    EXPECT_FALSE(field.isWatchingOutsideClicks());
}

}  // namespace
}  // namespace vorlo
