/*
 * Checks the texts and rules behind the Apple Intelligence part of the Overview screen, without a
 * real model store. Readings and store states are built by hand and passed to the row, the removal
 * plan, the confirmation and the breakdown, whose results are compared with fixed values. The
 * guide panel is tested as a live object: show, cancel and hide change what is shown and decide
 * whether the stored action runs, while subscriptions count the changes. Its placement is plain
 * geometry, worked out from a window and a list of screens.
 */
#include <gtest/gtest.h>

#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/Screens/Overview/AppleIntelligenceBreakdown.hpp"
#include "core/Screens/Overview/OverviewAppleIntelligenceConfirmation.hpp"
#include "core/Screens/Overview/OverviewAppleIntelligenceRow.hpp"
#include "core/Screens/Overview/SettingsGuidePanel.hpp"

namespace vorlo {
namespace {

using Row = OverviewAppleIntelligenceRow;
using Phase = AppleIntelligenceModelStore::Phase;
using Kind = AppleIntelligenceOutcome::Kind;
using Folder = AppleIntelligenceFolderState;

// Builds a reading from pairs matched to catalog sets by position: the first pair describes the
// first set, and so on. With the folder marked missing, a first number of 0 makes the set count as
// absent. An empty second value means the size is unknown, which is not the same as 0 bytes.
AppleIntelligenceReading reading(std::vector<std::pair<int, std::optional<std::int64_t>>> sets) {
    AppleIntelligenceReading result;
    // The index also reads the catalog, so a test must not pass more pairs than the catalog has
    // sets.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        result.sets.push_back({AppleIntelligenceCatalog::sets()[i], sets[i].first, 0,
                               sets[i].second, Folder::missing});
    }
    return result;
}

// The detail line and the trailing control for each store state.
TEST(OverviewAppleIntelligenceRowTest, DetailAndTrailingFollowTheStore) {
    // The two present sets add up to 1.5 + 0.5 = 2 GB, the figure expected in the texts below; the
    // third is absent and adds nothing.
    const auto twoGB = reading({{1, 1'500'000'000}, {1, 500'000'000}, {0, 0}});
    const auto unknownSize = reading({{1, std::nullopt}});
    const auto none = reading({{0, 0}, {0, 0}});
    struct Case {
        Row::StoreState state;
        std::string detail;
        Row::Trailing trailing;
    };
    // Fills in a store state so that a case names just what differs from an idle store with no
    // outcome, no reading and no profile.
    auto state = [](Phase phase, std::optional<AppleIntelligenceOutcome> outcome = std::nullopt,
                    std::optional<AppleIntelligenceReading> r = std::nullopt, bool profile = false,
                    bool stopping = false) {
        Row::StoreState s;
        s.phase = phase;
        s.lastOutcome = std::move(outcome);
        s.reading = std::move(r);
        s.isProfileInstalled = profile;
        s.isStopping = stopping;
        // With a try on record, an idle state that has no reading means the check failed, hence
        // "Couldn't check right now" below.
        s.hasTriedReading = true;
        // Reads the outcome from the state because the parameter has already been moved from. The
        // profile decides the result: the same downloadRequested outcome gives "Download
        // requested" with the profile installed and "Downloading in the background" without it.
        s.isDownloading =
            s.lastOutcome && s.lastOutcome->kind == Kind::downloadRequested && !profile;
        return s;
    };
    using T = Row::Trailing;
    // The two sizes given to removed() are the gain Settings shows and the gain on the disk. With
    // 3 GB and 1 GB the text gives the 3 GB alone; with 1 GB and 3 GB it names both; with the
    // first unknown it explains the disk figure by itself.
    const std::vector<Case> cases = {
        {state(Phase::checking), "Checking...", T::stop},
        {state(Phase::checking, {}, {}, false, true), "Stopping...", T::stop},
        {state(Phase::releasing, {}, {}, false, true), "Stopping after this set...", T::stop},
        {state(Phase::waitingForProfileInstall),
         "Install the profile in System Settings to continue", T::cancel},
        {state(Phase::waitingForProfileRemoval),
         "Remove the Glimbrook profile in System Settings to continue", T::cancel},
        {state(Phase::measuring), "Checking...", T::working},
        {state(Phase::requestingDownload), "Asking macOS to download them again...", T::working},
        {state(Phase::idle, {}, twoGB, true), "About 2 GB (Apple's number), downloads blocked",
         T::actions},
        {state(Phase::idle, {}, unknownSize), "On this Mac, size unknown", T::actions},
        {state(Phase::idle, {}, none), "None on this Mac right now", T::actions},
        {state(Phase::idle, {}, none, true), "Removed earlier, downloads blocked", T::actions},
        {state(Phase::idle), "Couldn't check right now", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::removed(2, std::nullopt, std::nullopt)),
         "Removed", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::removed(2, 3'000'000'000, 1'000'000'000)),
         "Removed, freed 3 GB", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::removed(2, 1'000'000'000, 3'000'000'000)),
         "Removed: Settings shows 1 GB more, 3 GB freed on the disk", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::removed(2, std::nullopt, 3'000'000'000)),
         "Removed, 3 GB freed on the disk that macOS already counted as available", T::actions},
        {state(Phase::idle,
               AppleIntelligenceOutcome::someLeft(1, 2, "macOS says these are still in use")),
         "Removed 1, but 2 stayed: macOS says these are still in use", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::downloadRequestFailed("busy")),
         "macOS didn't accept the download request: busy", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::of(Kind::downloadRequested), none, true),
         "Download requested", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::of(Kind::downloadRequested), twoGB),
         "Downloading in the background, 2 GB so far", T::actions},
        {state(Phase::idle, AppleIntelligenceOutcome::of(Kind::downloadRequested), none),
         "Downloading in the background", T::actions},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Row::detail(c.state), c.detail);
        // The detail text is added to the failure message to tell which case broke.
        EXPECT_EQ(Row::trailing(c.state), c.trailing) << c.detail;
    }
}

// A plan lists the sets that are present, so the absent middle one is skipped and the size is 10 +
// 30 = 40.
TEST(OverviewAppleIntelligenceRowTest, ThePlanTakesThePresentSetsAndTheSystemSize) {
    Row::StoreState state;
    state.reading = reading({{1, 10}, {0, 0}, {2, 30}});
    state.otherAccounts = {{"sam", AppleIntelligenceAccount::Usage::off}};
    const auto plan = Row::plan(state);
    EXPECT_EQ(plan.bytes, 40);
    EXPECT_EQ(plan.sets, (std::vector{AppleIntelligenceCatalog::sets()[0],
                                      AppleIntelligenceCatalog::sets()[2]}));
    EXPECT_EQ(plan.otherAccounts, state.otherAccounts);
    // A second plan from the same state gets another id, so ids tell two plans apart even when
    // their contents match.
    EXPECT_NE(Row::plan(state).id, plan.id);
    // Without a reading the size stays unknown instead of becoming 0.
    EXPECT_EQ(Row::plan({}).bytes, std::nullopt);
}

TEST(OverviewAppleIntelligenceConfirmationTest, SizeAndAccountsLines) {
    OverviewAppleIntelligenceConfirmation confirmation;
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // line begins and leaves the rest of the wording free.
    EXPECT_EQ(confirmation.sizeLine().rfind("Apple doesn't say how much space these take.", 0), 0u);
    EXPECT_EQ(confirmation.accountsLine(), "");
    // Zero is a known size and must not fall back to the wording for an unknown one.
    confirmation.plan.bytes = 0;
    EXPECT_EQ(confirmation.sizeLine().rfind("Apple says these take 0 bytes.", 0), 0u)
        << confirmation.sizeLine();
    // One account per usage: A and C get a note in brackets, while B, which has the feature off,
    // is listed by name alone.
    confirmation.plan.otherAccounts = {
        {"A", AppleIntelligenceAccount::Usage::usesAppleIntelligence},
        {"B", AppleIntelligenceAccount::Usage::off},
        {"C", AppleIntelligenceAccount::Usage::unknown}};
    EXPECT_EQ(
        confirmation.accountsLine(),
        "The models are shared by every account on this Mac: A (uses Apple Intelligence), B, C "
        "(can't tell).");
    EXPECT_EQ(OverviewAppleIntelligenceConfirmation::consequenceLines().size(), 5u);
}

TEST(OverviewAppleIntelligenceConfirmationTest, BreakdownLinesForEachReading) {
    // Keeps the value column alone, so that the expected lists stay short.
    auto values = [](std::optional<AppleIntelligenceReading> r) {
        std::vector<std::string> result;
        for (const auto& line : AppleIntelligenceBreakdown{std::move(r)}.lines()) {
            result.push_back(line.value);
        }
        return result;
    };
    const std::string c = "Checking...";
    EXPECT_EQ(values(std::nullopt), (std::vector<std::string>{c, c, c, c, c, c}));
    // A reading without sets leaves the five set lines at "Checking...", but the closing total
    // already says "None".
    EXPECT_EQ(values(AppleIntelligenceReading{}),
              (std::vector<std::string>{c, c, c, c, c, "None"}));
    // The first set is present with no size, so its own line and the total both read "Unknown"; a
    // total that left it out would be too low. The three sets without an entry are still being
    // checked.
    auto r = reading({{1, std::nullopt}, {0, 0}});
    r.sets[1].folder = Folder::holdsFiles;  // records gone, files still there: present
    EXPECT_EQ(values(r), (std::vector<std::string>{"Unknown", "0 bytes", c, c, c, "Unknown"}));
    const auto lines = AppleIntelligenceBreakdown{r}.lines();
    EXPECT_EQ(lines.front().label, "Core Apple Intelligence models");
    EXPECT_TRUE(lines.back().emphasized);
}

TEST(SettingsGuidePanelTest, CancelHidesFirstThenRunsTheActionOnce) {
    SettingsGuidePanel panel;
    int first = 0;
    int second = 0;
    // Starts as true so that the final check fails unless the action ran and found the panel
    // already hidden.
    bool shownWhenCancelled = true;
    panel.show(SettingsGuidePanel::Guide::installProfile, [&] { ++first; });
    // Showing a second guide replaces the first one together with its action, which is dropped
    // without being run.
    panel.show(SettingsGuidePanel::Guide::removeProfile, [&] {
        ++second;
        shownWhenCancelled = panel.shown().has_value();
    });
    EXPECT_EQ(panel.shown(), SettingsGuidePanel::Guide::removeProfile);
    panel.cancel();
    // The second cancel finds nothing shown and must not run the action again.
    panel.cancel();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(shownWhenCancelled);
    panel.show(SettingsGuidePanel::Guide::installProfile, [&] { ++first; });
    // Hiding, unlike cancelling, discards the action without calling it.
    panel.hide();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(
        SettingsGuidePanel::steps(SettingsGuidePanel::Guide::installProfile)[0],
        "In System Settings, double-click \"Glimbrook: Apple Intelligence models removed\" under "
        "Downloaded.");
}

// An observer is told of showing and hiding while its subscription lives,
// never after it is dropped; a subscription that outlives the panel ends
// harmlessly.
TEST(SettingsGuidePanelTest, DroppingTheSubscriptionEndsTheObservation) {
    int kept = 0;
    int dropped = 0;
    // Declared outside the block so that it outlives the panel.
    Subscription keptToken;
    {
        SettingsGuidePanel panel;
        keptToken = panel.subscribe([&] { ++kept; });
        auto droppedToken = panel.subscribe([&] { ++dropped; });
        panel.show(SettingsGuidePanel::Guide::installProfile, [] {});
        EXPECT_EQ(dropped, 1);
        droppedToken.reset();
        panel.hide();
        panel.show(SettingsGuidePanel::Guide::removeProfile, [] {});
        // The kept observer saw show, hide and show, which makes 3; the dropped one saw the first
        // show alone.
        EXPECT_EQ(kept, 3);
        EXPECT_EQ(dropped, 1);
    }
    // The panel is already destroyed here, so ending the subscription must not reach back into it.
    keptToken.reset();
    EXPECT_FALSE(keptToken);
}

TEST(SettingsGuidePanelTest, ThePanelGoesBesideTheSettingsWindowWhereItFits) {
    using Rect = SettingsGuidePanel::Rect;
    // The second rectangle is 25 shorter than the first, and placement keeps to it: 875, not 900,
    // is the top used below.
    const SettingsGuidePanel::Screen main{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
    const SettingsGuidePanel::Screen second{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}};
    const std::vector screens = {main, second};
    using P = SettingsGuidePanel::Point;
    // y grows upwards and the margin is 16. Without a window the panel takes the top right corner:
    // 1440 - 300 - 16 = 1124 and 875 - 120 - 16 = 739.
    EXPECT_EQ(SettingsGuidePanel::place(300, 120, std::nullopt, screens, main), (P{1124, 739}));
    // Right of the window, tops aligned: 100 + 600 + 16 = 716 and 200 + 500 - 120 = 580.
    EXPECT_EQ(SettingsGuidePanel::place(300, 120, Rect{100, 200, 600, 500}, screens, main),
              (P{716, 580}));
    // On the right the panel would end at 1716, past 1440, so it goes left: 800 - 16 - 300 = 484.
    EXPECT_EQ(SettingsGuidePanel::place(300, 120, Rect{800, 200, 600, 500}, screens, main),
              (P{484, 580}));
    // Neither side has room, so the panel lines up with the window's left edge and rests at the
    // screen's bottom, y 0.
    EXPECT_EQ(SettingsGuidePanel::place(300, 120, Rect{100, 50, 1300, 700}, screens, main),
              (P{100, 0}));
    // The window is on the second screen, so that screen's edges count: 1500 + 600 + 16 = 2116
    // fits there but would lie outside the main one.
    EXPECT_EQ(SettingsGuidePanel::place(300, 120, Rect{1500, 200, 600, 500}, screens, main),
              (P{2116, 580}));
    EXPECT_EQ(SettingsGuidePanel::place(300, 120, std::nullopt, {}, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vorlo
