/*
 * Tests what the screen says around the map: the fixed texts, the ring that shows progress, the
 * glass panel over the map, the bucket figures and the status line, and the detail panel for a
 * selected tile. Apart from the ring, where one motion is carried on from another, the calls take
 * a phase, a breakdown or a measurement and return finished values, so the tests need no store or
 * timer. Clock times are passed in as arguments, which keeps results independent of when the tests
 * run.
 */
#include <gtest/gtest.h>

#include "EverythingElseFixtures.hpp"
#include "core/Screens/EverythingElse/EverythingElseDetail.hpp"
#include "core/Screens/EverythingElse/EverythingElseGlass.hpp"
#include "core/Screens/EverythingElse/EverythingElseRing.hpp"
#include "core/Screens/EverythingElse/EverythingElseState.hpp"
#include "core/Screens/EverythingElse/EverythingElseStyle.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo::testing {
namespace {

using Phase = EverythingElsePhase;
using G = EverythingElseGroup;
using B = EverythingElseBucket;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Kind and the last flag are the same for these roots, since the tests vary only group and path.
EverythingElseMeasureRoot root(G group, const std::string& url) {
    return {group, url, EverythingElseMeasureRoot::Kind::children(), false};
}

TEST(EverythingElseStyleTest, SharedTextsAndTitles) {
    // These three have one text for both questions: what the group is and why it can't be cleaned.
    // Changing one function alone for any of them fails here.
    for (G g : {G::trash, G::macOS, G::systemData}) {
        EXPECT_EQ(EverythingElseStyle::whyNotCleanable(g), EverythingElseStyle::detail(g));
    }
    EXPECT_EQ(EverythingElseStyle::whyNotCleanable(G::mediaLibraries),
              EverythingElseStyle::whyNotCleanable(G::mailAndMessages));
    // A count of 0 isn't "0 smaller folders": the tile then stands for files that lie in no folder
    // of their own. A count of 1 takes the singular.
    EXPECT_EQ(EverythingElseStyle::smallerTitle(0), "Loose files");
    EXPECT_EQ(EverythingElseStyle::smallerTitle(1), "1 smaller folder");
    EXPECT_EQ(EverythingElseStyle::smallerTitle(12), "12 smaller folders");
    for (B b : allEverythingElseBuckets) {
        EXPECT_EQ(EverythingElseStyle::labelColor(b),
                  b == B::managedByMacOS ? "managedByMacOSLabel" : "bucketLabel");
    }
}

TEST(EverythingElseRingTest, TheArcEasesOnNeverRunsBackAndClosesAtTheEnd) {
    const auto t0 = Clock::time_point{} + 100s;
    auto motion = EverythingElseRing::Motion::starting(0.2, 0.5, t0);
    EXPECT_DOUBLE_EQ(motion.value(t0), 0.2);
    EXPECT_DOUBLE_EQ(motion.value(t0 - 1s), 0.2);  // a date before the start counts as 0
    // With nothing new, it creeps towards just under the ceiling.
    EXPECT_GT(motion.value(t0 + 6s), 0.2);
    EXPECT_LT(motion.value(t0 + 600s), 0.485 + 1e-9);
    // Ten minutes is long enough for the curve to settle, so this checks its limit: 0.485, a
    // little short of the ceiling of 0.5. The arc therefore can't reach the ceiling by waiting
    // alone. The 1e-9 above only allows for floating-point error.
    EXPECT_NEAR(motion.value(t0 + 600s), 0.485, 1e-6);
    // A drop in progress (a new walk) holds the arc where it is.
    const double shown = motion.value(t0 + 3s);
    // The new progress of 0.0 with a ceiling of 0.1 lies below what is drawn. Following it would
    // run the ring backwards, so the new motion starts from the shown value and stays there.
    // continuing returns a new motion, and its result has to be assigned.
    motion = motion.continuing(0.0, 0.1, t0 + 3s);
    EXPECT_DOUBLE_EQ(motion.value(t0 + 4s), shown);
    // Completion closes it within a fraction of a second.
    motion = motion.continuing(1.0, 1.0, t0 + 5s);
    EXPECT_EQ(motion.goal, 1);
    // Finishing uses a much quicker ease than the creep: over 0.99 after 600 ms, from wherever the
    // arc stood. The next check, 55 s after completion, makes sure it doesn't overshoot a full
    // circle.
    EXPECT_GT(motion.value(t0 + 5s + 600ms), 0.99);
    EXPECT_LE(motion.value(t0 + 60s), 1.0);
}

TEST(EverythingElseGlassTest, TitlesAndSubtitlesByPhase) {
    EverythingElseMeasurement measurement(ScanAccess::full);
    // One root is planned and none measured, so Documents is the root being walked. That is where
    // the title and the path in the measuring row come from.
    measurement.plannedRoots = {root(G::documents, "/home/u/Documents")};
    struct Case {
        Phase phase;
        std::optional<ScanStep> step;
        bool withMeasurement;
        const char* title;
        const char* subtitle;
        bool ring;
    };
    // While waiting, the title names the step that is running, not the one waited for. When that
    // step is everythingElse itself, or there is none, nothing stands in the way and it says
    // "Starting…". The ring appears only in the row that has a measurement with planned roots.
    const std::vector<Case> cases = {
        {Phase::notMeasured, std::nullopt, false, "", "", false},
        {Phase::waiting, ScanStep::cachesAndDevTools, false,
         "Waiting for App Caches and Developer Tools",
         "Everything else is what they leave unsorted.", false},
        {Phase::waiting, ScanStep::largeFiles, false, "Waiting for Large Files",
         "Scans run one at a time.", false},
        {Phase::waiting, ScanStep::everythingElse, false, "Starting…", "Scans run one at a time.",
         false},
        {Phase::waiting, std::nullopt, false, "Starting…", "Scans run one at a time.", false},
        {Phase::measuring, ScanStep::everythingElse, true, "Measuring Documents",
         "/home/u/Documents", true},
        {Phase::ready, std::nullopt, false, "Done", "", false},
    };
    for (const auto& c : cases) {
        const auto glass = EverythingElseGlass::make(
            c.phase, c.withMeasurement ? std::optional(measurement) : std::nullopt, c.step);
        EXPECT_EQ(glass.title, c.title);
        EXPECT_EQ(glass.subtitle, c.subtitle) << c.title;
        EXPECT_EQ(glass.showsRing, c.ring) << c.title;
    }
    // Between roots it falls back to the plain texts.
    measurement.measuredRoots.emplace_back(measurement.plannedRoots[0],
                                           std::vector<OverviewSizedItem>{}, 0);
    const auto between = EverythingElseGlass::make(Phase::measuring, measurement, std::nullopt);
    EXPECT_EQ(between.title, "Measuring…");
    EXPECT_EQ(between.subtitle, "Finishing up");
    // No planned roots: the spinner, also when ready.
    EXPECT_FALSE(EverythingElseGlass::make(
                     Phase::ready, EverythingElseMeasurement(ScanAccess::full), std::nullopt)
                     .showsRing);
    // A width is capped at 360. A width of 0 means nothing usable was measured and keeps the
    // earlier 120, so the panel doesn't collapse; a real width of 200 replaces it.
    EXPECT_EQ(EverythingElseGlass::adoptedWidth(500, std::nullopt), 360);
    EXPECT_EQ(EverythingElseGlass::adoptedWidth(0, 120.0), 120);
    EXPECT_EQ(EverythingElseGlass::adoptedWidth(200, 120.0), 200);
}

TEST(EverythingElseStateTest, BucketFiguresLandGroupByGroup) {
    EXPECT_EQ(EverythingElseState::bucketBytes(B::yourFiles, std::nullopt), std::nullopt);
    auto running = sampleBreakdown(false);
    running.macOSBytes.reset();
    // Documents finished: Your Files shows what has landed.
    EXPECT_EQ(EverythingElseState::bucketBytes(B::yourFiles, running), 40 * GB);
    // No figure is nullopt and not 0, so the screen can tell "not known yet" from "empty".
    EXPECT_EQ(EverythingElseState::bucketBytes(B::leftAlone, running), std::nullopt);
    // Managed by macOS: nothing until macOS or Other Users lands, then only
    // the measured figures.
    EXPECT_EQ(EverythingElseState::bucketBytes(B::managedByMacOS, running), std::nullopt);
    running.macOSBytes = 20 * GB;
    // The remainder is left out while measuring, as it still contains bytes of unfinished groups
    // and would shrink later. Only a complete breakdown adds its 35 GB. The Trash's 5 GB appear in
    // neither figure.
    EXPECT_EQ(EverythingElseState::bucketBytes(B::managedByMacOS, running), 20 * GB);
    // Complete: the full total, remainder included.
    EXPECT_EQ(EverythingElseState::bucketBytes(B::managedByMacOS, sampleBreakdown(true)),
              20 * GB + 35 * GB);
    // An unreadable Trash never lands.
    running.trashBytes.reset();
    EXPECT_FALSE(EverythingElseState::hasLanded(G::trash, running));
    // System Data is what is left after subtracting the others, never measured itself, so it
    // doesn't land even in a complete breakdown.
    EXPECT_FALSE(EverythingElseState::hasLanded(G::systemData, sampleBreakdown(true)));
    // The 9 bytes passed in count only when the Trash is readable. Measuring gives 0 and
    // unreadable gives nullopt, and the two must stay apart: a breakdown without Trash bytes is
    // listed as needing Full Disk Access.
    EXPECT_EQ(EverythingElseState::trashBytes(TrashAccess::measuring, 9), 0);
    EXPECT_EQ(EverythingElseState::trashBytes(TrashAccess::readable, 9), 9);
    EXPECT_EQ(EverythingElseState::trashBytes(TrashAccess::unreadable, 9), std::nullopt);
}

TEST(EverythingElseStateTest, StatusLineAndMeasureButton) {
    EverythingElseMeasurement measurement(ScanAccess::full);
    measurement.plannedRoots = {root(G::documents, "/d"), root(G::developer, "/c"),
                                root(G::appData, "/a")};
    // One of three planned roots is measured, and the three belong to different groups, hence "1
    // of 3 groups".
    measurement.measuredRoots.emplace_back(measurement.plannedRoots[0],
                                           std::vector<OverviewSizedItem>{}, 0);
    EXPECT_EQ(EverythingElseState::statusLine(Phase::measuring, measurement), "1 of 3 groups");
    // The same measurement gives no text outside the measuring phase, so an old count can't linger
    // while another scan runs.
    EXPECT_EQ(EverythingElseState::statusLine(Phase::waiting, measurement), "");
    EXPECT_EQ(EverythingElseState::statusLine(Phase::measuring, std::nullopt), "");

    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(EverythingElseState::measureTitle(Phase::waiting), "Stop");
    EXPECT_EQ(EverythingElseState::measuredHelp(Phase::measuring, measurement, now),
              "Stop measuring");
    // completedAt isn't set yet, so there is no age to show and the help describes the action
    // instead.
    EXPECT_EQ(EverythingElseState::measuredHelp(Phase::ready, measurement, now),
              "Walk the unsorted folders again");
    // 50 hours are two whole days and 2 hours; the age is cut down to "2d".
    measurement.completedAt = now - std::chrono::hours(50);
    EXPECT_EQ(EverythingElseState::measuredHelp(Phase::ready, measurement, now), "Measured 2d ago");
    EXPECT_EQ(EverythingElseState::measureTitle(Phase::ready), "Measure again");
}

TEST(EverythingElseDetailTest, WhatEachKindOfTileSays) {
    const auto breakdown = sampleBreakdown(true);
    using Item = EverythingElseItem;
    // Without an item the detail describes the whole group: its bytes are 20 + 10 = 30 GB, and it
    // offers no actions, since there is no single folder to act on.
    auto group = EverythingElseDetail::make(breakdown, G::documents, std::nullopt);
    EXPECT_EQ(group.title, "Documents");
    EXPECT_EQ(group.bytes, 30 * GB);
    EXPECT_FALSE(group.badge);
    EXPECT_EQ(group.note, EverythingElseStyle::detail(G::documents));
    EXPECT_EQ(group.actions, EverythingElseDetail::Actions::none);

    // A folder named like its group shows no badge; another shows the group.
    const auto same = EverythingElseDetail::make(
        breakdown, G::documents,
        Item{G::documents, folderOf("/h/Documents", 20 * GB, G::documents), 20 * GB});
    EXPECT_FALSE(same.badge);
    EXPECT_EQ(same.actions, EverythingElseDetail::Actions::folder);
    EXPECT_EQ(same.whyNotCleanable, EverythingElseStyle::whyNotCleanable(G::documents));
    const auto other = EverythingElseDetail::make(
        breakdown, G::documents, Item{G::documents, folderOf("/h/Desktop", GB, G::documents), GB});
    EXPECT_EQ(other.badge, "Documents");

    std::vector<EverythingElseFolder> biggest;
    // Eight folders are listed but the item says nine in total. At most six become rows, and the
    // rest is counted from the total: 9 - 6 = 3, not 8 - 6 = 2.
    for (int i = 0; i < 8; ++i) {
        biggest.push_back(folderOf("/h/s" + std::to_string(i), GB, G::documents));
    }
    const auto rollUp = EverythingElseDetail::make(
        breakdown, G::documents, Item{G::documents, Item::Smaller{9, biggest}, 9 * GB});
    EXPECT_EQ(rollUp.title, "9 smaller folders");
    EXPECT_EQ(rollUp.smallerRows.size(), 6u);
    EXPECT_EQ(rollUp.moreLine, "and 3 more");
    const auto loose = EverythingElseDetail::make(breakdown, G::documents,
                                                  Item{G::documents, Item::Smaller{0, {}}, GB});
    EXPECT_EQ(loose.title, "Loose files");
    EXPECT_TRUE(loose.smallerRows.empty());
    EXPECT_EQ(loose.moreLine, "");

    // The sample breakdown has no entry for this group, so the detail must be built from the item
    // alone.
    const auto locked = EverythingElseDetail::make(breakdown, G::mailAndMessages,
                                                   Item{G::mailAndMessages, Item::Locked{}, 0});
    EXPECT_EQ(locked.note, "Needs Full Disk Access");
    EXPECT_EQ(locked.actions, EverythingElseDetail::Actions::none);
    // Trash and macOS are both System items; the group decides that only the Trash gets a button.
    EXPECT_EQ(
        EverythingElseDetail::make(breakdown, G::trash, Item{G::trash, Item::System{}, 5 * GB})
            .actions,
        EverythingElseDetail::Actions::openTrash);
    EXPECT_EQ(
        EverythingElseDetail::make(breakdown, G::macOS, Item{G::macOS, Item::System{}, GB}).actions,
        EverythingElseDetail::Actions::none);
}

TEST(EverythingElseDetailTest, AFolderHintLeadsTheNoteAndTitlesItsButton) {
    const auto breakdown = sampleBreakdown(true);
    using Item = EverythingElseItem;
    using Action = EverythingElseFolderHint::Action;
    const Item mail{G::mailAndMessages, folderOf("/h/Library/Mail", GB, G::mailAndMessages), GB};
    // The detail without a hint serves as the baseline, so the checks below hold whatever the
    // group's own note says: the hint goes in front of it, on a line of its own.
    const auto plain = EverythingElseDetail::make(breakdown, G::mailAndMessages, mail);
    const auto withAction = EverythingElseDetail::make(
        breakdown, G::mailAndMessages, mail,
        EverythingElseFolderHint{"Mail keeps mail.",
                                 Action::openApp("com.apple.mail", "Open Mail")});
    EXPECT_EQ(withAction.note, "Mail keeps mail.\n" + plain.note);
    EXPECT_EQ(withAction.hintActionTitle, "Open Mail");
    // Advice without an action: the text, and only Show in Finder.
    const auto adviceOnly = EverythingElseDetail::make(
        breakdown, G::mailAndMessages, mail, EverythingElseFolderHint{"Tidy it.", std::nullopt});
    EXPECT_EQ(adviceOnly.note, "Tidy it.\n" + plain.note);
    EXPECT_EQ(adviceOnly.hintActionTitle, "");
    EXPECT_FALSE(adviceOnly.hintAction);

    // An action that opens a URL brings its own title, while those made from a kind alone get a
    // fixed one from the style. A new kind needs a title there and a row here.
    const std::vector<std::pair<Action, std::string>> titles = {
        {Action::openURL("steam://uninstall/1", "Uninstall in Steam"), "Uninstall in Steam"},
        {Action::of(Action::Kind::showInLargeFiles), "Show in Large Files"},
        {Action::of(Action::Kind::showInDevTools), "Show in Developer Tools"},
        {Action::of(Action::Kind::showInCommandLineTools), "Show in Uninstaller"},
    };
    for (const auto& [action, title] : titles) {
        EXPECT_EQ(EverythingElseStyle::actionTitle(action), title);
    }
}

}  // namespace
}  // namespace vorlo::testing
