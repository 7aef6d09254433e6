/*
 * Checks the figures of the Overview screen as pure calculations on a disk breakdown. A breakdown
 * becomes a row of bar segments, whose bytes are laid out as positions and widths; hit testing,
 * dimming and the spoken label work from those results. The bar's segments have fixed positions,
 * which the tests index directly: everything else is 5, reserved 6 and free 7. The remaining tests
 * cover share texts, bubble sizes, hover and selection, the order of sections, and footnotes.
 */
#include <gtest/gtest.h>

#include "core/Screens/Overview/OverviewCategoryStyle.hpp"
#include "core/Screens/Overview/OverviewDiskBar.hpp"
#include "core/Screens/Overview/OverviewState.hpp"
#include "core/Store/OverviewBreakdown.hpp"

namespace vorlo {
namespace {

using Placement = OverviewDiskBar::Placement;
constexpr std::int64_t GB = 1'000'000'000;

// Makes a disk without kept-back blocks, so used is simply total minus free. Categories that are
// not named have no entry.
OverviewBreakdown breakdownOf(std::int64_t total, std::int64_t free,
                              std::map<OverviewCategory, std::int64_t> categories = {}) {
    OverviewBreakdown breakdown;
    breakdown.totalBytes = total;
    breakdown.freeBytes = free;
    breakdown.usedBytes = total - free;
    breakdown.categoryBytes = std::move(categories);
    return breakdown;
}

TEST(OverviewDiskBarTest, LaysOutSegmentsWithGapsAndAFloorWidth) {
    struct Case {
        std::vector<std::int64_t> bytes;
        double width;
        std::vector<Placement> expected;
    };
    // Gaps are 2 wide and a filled segment is at least 4. In the first case two gaps leave 96; the
    // small segments take 4 each and the widest gets 96 - 8 = 88, so the others start at 90 and
    // 96. In the narrow case the segments start 6 apart and run on to 22, well past the width of
    // 5.
    const std::vector<Case> cases = {
        // The excess of raising the small ones to 4 comes off the widest.
        {{1000, 1, 1}, 100, {{0, 88}, {90, 4}, {96, 4}}},
        // One segment takes the whole width.
        {{0, 5, 0}, 100, {{0, 0}, {0, 100}, {100, 0}}},
        // Empty segments between drawn ones take no gap.
        {{1, 0, 1}, 102, {{0, 50}, {50, 0}, {52, 50}}},
        // Narrower than the gaps: every width is 4 and the overhang is clipped.
        {{1, 1, 1, 1}, 5, {{0, 4}, {6, 4}, {12, 4}, {18, 4}}},
        // Nothing filled: nothing drawn.
        {{0, 0}, 100, {{0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OverviewDiskBar::layout(c.bytes, c.width), c.expected) << c.width;
    }
}

TEST(OverviewDiskBarTest, HitTestingPrefersTheSegmentThenTheNearest) {
    // Drawn ranges are 0 to 10, 12 to 22 and 24 to 34; the segment at index 1 has no width and
    // can't be hit.
    const std::vector<Placement> placements = {{0, 10}, {10, 0}, {12, 10}, {24, 10}};
    struct Case {
        double x;
        std::optional<std::size_t> index;
    };
    // At 11 both neighbours are 1 away and the earlier one wins, as it does at 23. At 11.5 the
    // distances are 1.5 and 0.5, so index 2 is nearer. Points beyond either end go to the
    // outermost segment.
    for (const Case& c : std::vector<Case>{
             {-5, 0}, {0, 0}, {10, 0}, {11, 0}, {11.5, 2}, {12, 2}, {23, 2}, {34, 3}, {99, 3}}) {
        EXPECT_EQ(OverviewDiskBar::segmentIndex(c.x, placements), c.index) << c.x;
    }
    // With no drawn segment there is nothing to be nearest to.
    EXPECT_EQ(OverviewDiskBar::segmentIndex(5, {{0, 0}, {0, 0}}), std::nullopt);
}

TEST(OverviewDiskBarTest, DimsAllButTheHighlightedSegmentAndReadsTheFilledOnes) {
    const auto segments = OverviewState::barSegments(
        breakdownOf(100 * GB, 40 * GB, {{OverviewCategory::appCaches, 2 * GB}}));
    ASSERT_EQ(segments.size(), 8u);
    EXPECT_EQ(segments[5].id, "everythingElse");
    // 60 GB are used and 2 GB of them are app caches, which leaves 58 GB.
    EXPECT_EQ(segments[5].bytes, 58 * GB);
    for (const auto& segment : segments) {
        EXPECT_EQ(OverviewDiskBar::opacity(segment, std::string("free")),
                  segment.id == "free" ? 1.0 : 0.3);
        // This id has no segment in the bar, so all of them are dimmed.
        EXPECT_EQ(OverviewDiskBar::opacity(segment, std::string("timeMachineSnapshots")), 0.3);
        EXPECT_EQ(OverviewDiskBar::opacity(segment, std::nullopt), 1.0);
    }
    EXPECT_EQ(OverviewDiskBar::accessibilityLabel(segments),
              "App Caches 2 GB, Everything else 58 GB, Free 40 GB");
    // A disk that has not been read yields no filled segment, hence an empty label.
    EXPECT_EQ(OverviewDiskBar::accessibilityLabel(OverviewState::barSegments(breakdownOf(0, 0))),
              "");
}

// The blocks the file system keeps back are part of the whole the figures
// are shares of, so the bar gives them a segment of their own: the used part
// of the bar is as wide as the used share the text gives.
TEST(OverviewDiskBarTest, TheBarsWholeIsTheDisksWholeWithTheKeptBackBlocksInIt) {
    // Taking 54.6 GB free and 168 GB kept back from 270.6 GB leaves 48 GB used, a share of about
    // 0.177.
    const OverviewBreakdown disk(
        270'600'000'000, 54'600'000'000,
        {{OverviewCategory::appCaches, OverviewCategorySource::recorded(GB)}}, 168'000'000'000);
    const auto segments = OverviewState::barSegments(disk);
    std::vector<std::int64_t> bytes;
    std::int64_t whole = 0;
    for (const auto& segment : segments) {
        bytes.push_back(segment.bytes);
        whole += segment.bytes;
    }
    // The segments must add up to the total exactly; otherwise widths would be shares of a
    // different whole than the text uses.
    EXPECT_EQ(whole, disk.totalBytes);
    ASSERT_EQ(segments[6].id, "reserved");
    EXPECT_EQ(segments[6].bytes, 168'000'000'000);
    EXPECT_EQ(segments[6].color, "reserved");

    const double width = 646;
    const auto placements = OverviewDiskBar::layout(bytes, width);
    const double usedEnd = placements[5].x + placements[5].width;
    // The tolerance covers the gaps and the floor width. The 1 GB of caches would be about 2.4
    // wide but is raised to 4, so the used part ends near 117 of 646, or 0.181 against 0.177.
    EXPECT_NEAR(usedEnd / width, disk.share(disk.usedBytes), 0.02);
    EXPECT_NEAR(placements[7].width / width, disk.share(disk.freeBytes), 0.02);
    EXPECT_NE(OverviewDiskBar::accessibilityLabel(segments).find("Reserved by the file system"),
              std::string::npos);

    // Without kept-back blocks the segment takes no room and is not read.
    const auto plain = OverviewState::barSegments(breakdownOf(100 * GB, 40 * GB));
    EXPECT_EQ(plain[6].bytes, 0);
    EXPECT_EQ(OverviewDiskBar::accessibilityLabel(plain), "Everything else 60 GB, Free 40 GB");
}

TEST(OverviewStateTest, EverythingElseNeverGoesBelowZero) {
    // Used is 10 GB but large files claim 30 GB, so the remainder would be -20 GB and is held at
    // 0.
    const auto segments = OverviewState::barSegments(
        breakdownOf(100 * GB, 90 * GB, {{OverviewCategory::largeFiles, 30 * GB}}));
    EXPECT_EQ(segments[5].bytes, 0);
    const auto filled = OverviewState::filledSegments(
        breakdownOf(100 * GB, 90 * GB, {{OverviewCategory::largeFiles, 30 * GB}}));
    // Segments without bytes are dropped from the filled list, including the one just held at 0.
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[0].id, "largeFiles");
    EXPECT_EQ(filled[1].id, "free");
}

TEST(OverviewStateTest, ShareTexts) {
    struct Case {
        double share;
        const char* text;
    };
    // 0.0004 is 0.04%, which would round to a misleading 0.0%, so it reads "<0.1%"; 0.001 is
    // exactly on the limit and is written out. Negative shares count as zero.
    for (const Case& c : std::vector<Case>{{0, "0%"},
                                           {-1, "0%"},
                                           {0.0004, "<0.1%"},
                                           {0.001, "0.1%"},
                                           {0.123, "12.3%"},
                                           {1, "100.0%"}}) {
        EXPECT_EQ(OverviewCategoryStyle::shareText(c.share), c.text) << c.share;
    }
}

TEST(OverviewStateTest, BubblesShrinkWithTheSquareRootOfTheirShare) {
    // Both values fit 72 + 37 * sqrt(share): a share of 1 gives 109, and 1/100 has the root 0.1
    // and gives 75.7.
    EXPECT_DOUBLE_EQ(OverviewState::bubbleDiameter(5 * GB, 5 * GB), 109);
    EXPECT_DOUBLE_EQ(OverviewState::bubbleDiameter(GB, 100 * GB), 75.7);
    // Empty input gives a scale of 1, not 0, so it can still be divided by.
    EXPECT_EQ(OverviewState::bubbleScale({}), 1);
}

TEST(OverviewStateTest, HoverOutranksTheSelectionAndClickingAgainClears) {
    OverviewState state;
    using State = OverviewLinkedRowState;
    EXPECT_EQ(state.linkedRowState("apps"), State::normal);
    state.selectStorageSegment("apps");
    EXPECT_EQ(state.linkedRowState("apps"), State::emphasized);
    // Hovering takes the emphasis away from the selected row but leaves the selection in place, so
    // both segments stay marked.
    state.setHighlightedID("free");
    EXPECT_EQ(state.linkedRowState("apps"), State::normal);
    EXPECT_EQ(state.linkedRowState("free"), State::emphasized);
    EXPECT_TRUE(state.isSegmentMarked("apps"));
    EXPECT_TRUE(state.isSegmentMarked("free"));
    // Once the hover ends, the kept selection shows again.
    state.setHighlightedID(std::nullopt);
    EXPECT_EQ(state.linkedRowState("apps"), State::emphasized);
    state.selectStorageSegment("apps");
    EXPECT_EQ(state.linkedRowState("apps"), State::normal);
    EXPECT_FALSE(state.selectedStorageID());
    // Rows without a segment are never emphasized by one.
    state.setHighlightedID("everythingElse");
    EXPECT_EQ(state.linkedRowState("timeMachineSnapshots"), State::normal);
    EXPECT_EQ(state.linkedRowState("appleIntelligenceModels"), State::normal);
}

TEST(OverviewStateTest, TheLayoutChangesOnlyTheFirstGroup) {
    using S = OverviewState::Section;
    const auto known = breakdownOf(100 * GB, 40 * GB);
    // The constructor's flag picks the layout and the second argument of sections adds the
    // footnotes at the end. From the drives onwards both layouts use the same order.
    EXPECT_EQ(OverviewState(false).sections(known, true),
              (std::vector<S>{S::scanHero, S::categoriesCard, S::storageMap, S::storageHero,
                              S::drives, S::restOfDiskCard, S::systemDataCard, S::footnotes}));
    EXPECT_EQ(OverviewState(true).sections(known, false),
              (std::vector<S>{S::storageAnalyzer, S::categoriesCard, S::drives, S::restOfDiskCard,
                              S::systemDataCard}));
    // Before the disk is read the two disk cards stay away.
    EXPECT_EQ(OverviewState(true).sections(breakdownOf(0, 0), true),
              (std::vector<S>{S::storageAnalyzer, S::categoriesCard, S::drives, S::footnotes}));
}

TEST(OverviewStateTest, FootnotesForTheTrashAndTheSchedule) {
    const auto now = std::chrono::system_clock::now();
    using Inputs = OverviewState::FootnoteInputs;
    // No schedule is set here, so any line returned is about the Trash.
    auto trashLine = [&](TrashAccess access, std::int64_t bytes) {
        return OverviewState::footnoteLines(now, Inputs{access, bytes, false, std::nullopt});
    };
    ASSERT_EQ(trashLine(TrashAccess::readable, GB).size(), 1u);
    EXPECT_EQ(trashLine(TrashAccess::readable, GB)[0],
              "1 GB of the used space is already in the Trash, including iCloud Drive. "
              "Emptying it in Finder frees it.");
    // The Trash line starts at a full 1 GB; one byte less gives none. Bytes reported while the
    // Trash is measured or can't be read are ignored, however large.
    EXPECT_TRUE(trashLine(TrashAccess::readable, GB - 1).empty());
    EXPECT_TRUE(trashLine(TrashAccess::measuring, 5 * GB).empty());
    EXPECT_TRUE(trashLine(TrashAccess::unreadable, 5 * GB).empty());

    // A due date that passed reads as now.
    const auto lines = OverviewState::footnoteLines(
        now, Inputs{TrashAccess::readable, 0, true, now - std::chrono::hours(50)});
    ASSERT_EQ(lines.size(), 1u);
    // The clock time that follows depends on when the test runs, so just the start of the line is
    // compared.
    EXPECT_EQ(lines[0].rfind("Next scheduled clean: Today at ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace vorlo
