/*
 * Checks how a disk's used bytes are split over categories: measured folders count in full,
 * recorded figures get what is left of the used space, and the remainder is everything else. The
 * cases pin the clamping at each stage.
 */
#include <gtest/gtest.h>

#include "core/Store/OverviewBreakdown.hpp"

namespace vorlo {
namespace {

using Source = OverviewCategorySource;

TEST(OverviewBreakdown, LiveResultsClaimFirstAndRecordedFiguresFillTheRest) {
    OverviewBreakdown shared(
        1000, 400,
        {{OverviewCategory::appCaches, Source::live({{"/a", 100}, {"/b", 50}})},
         {OverviewCategory::devTools, Source::live({{"/a/x", 30}, {"/c/", 20}})},
         {OverviewCategory::largeFiles, Source::recorded(300)},
         {OverviewCategory::apps, Source::recorded(300)},
         {OverviewCategory::leftovers, Source::none()}});
    EXPECT_EQ(shared.usedBytes, 600);
    EXPECT_EQ(shared.bytes(OverviewCategory::appCaches), 150);
    EXPECT_EQ(shared.bytes(OverviewCategory::devTools), 20);  // /a/x lies in a claimed folder
    EXPECT_EQ(shared.bytes(OverviewCategory::largeFiles), 300);
    // Used is 1000 - 400 = 600; after 150, 20 and 300 there is 130 left, so the recorded 300 is
    // cut to that.
    EXPECT_EQ(shared.bytes(OverviewCategory::apps), 130);
    // A source with nothing to offer gets no map entry, rather than an entry of 0.
    EXPECT_EQ(shared.categoryBytes.count(OverviewCategory::leftovers), 0u);
    EXPECT_EQ(shared.everythingElseBytes(), 0);

    // Free space above the disk's size is lowered to it, 150 to 100, which keeps used at 0 instead
    // of -50.
    OverviewBreakdown overfull(100, 150, {{OverviewCategory::appCaches, Source::recorded(60)}});
    EXPECT_EQ(overfull.freeBytes, 100);
    EXPECT_EQ(overfull.usedBytes, 0);
    EXPECT_EQ(overfull.bytes(OverviewCategory::appCaches), 0);

    // Measured folders aren't cut: 80 stands although 50 is used. The recorded 10 then gets 0, and
    // the remainder stops at 0 instead of -30.
    OverviewBreakdown liveOver(100, 50,
                               {{OverviewCategory::appCaches, Source::live({{"/a", 80}})},
                                {OverviewCategory::devTools, Source::recorded(10)}});
    EXPECT_EQ(liveOver.bytes(OverviewCategory::appCaches), 80);
    EXPECT_EQ(liveOver.bytes(OverviewCategory::devTools), 0);
    EXPECT_EQ(liveOver.everythingElseBytes(), 0);

    // Recorded figures claim in turn: the first takes 60 of the 100 used, leaving 40 for the
    // second.
    OverviewBreakdown recorded(200, 100,
                               {{OverviewCategory::appCaches, Source::recorded(60)},
                                {OverviewCategory::devTools, Source::recorded(60)}});
    EXPECT_EQ(recorded.bytes(OverviewCategory::devTools), 40);
}

// Blocks kept back from the user are neither used nor free: they stay out of
// everything else (and so out of System Data), and a recorded figure cannot
// claim them either.
TEST(OverviewBreakdown, ReservedBlocksCountAsNeitherUsedNorFree) {
    // 1000 - 300 free - 200 reserved leaves 500 used, which caps the recorded 900.
    OverviewBreakdown disk(1000, 300, {{OverviewCategory::appCaches, Source::recorded(900)}}, 200);
    EXPECT_EQ(disk.totalBytes, 1000);
    EXPECT_EQ(disk.freeBytes, 300);
    EXPECT_EQ(disk.usedBytes, 500);
    EXPECT_EQ(disk.bytes(OverviewCategory::appCaches), 500);
    EXPECT_EQ(disk.everythingElseBytes(), 0);

    OverviewBreakdown rest(1000, 300, {{OverviewCategory::appCaches, Source::live({{"/a", 100}})}},
                           200);
    EXPECT_EQ(rest.everythingElseBytes(), 400);
    // More reserved than the disk holds beyond its free space: nothing used.
    EXPECT_EQ(OverviewBreakdown(1000, 300, {}, 5000).usedBytes, 0);
}

TEST(OverviewBreakdown, ShareIsAFractionOfTheDisk) {
    // A disk of size 0 gives 0 rather than a division by zero.
    EXPECT_EQ(OverviewBreakdown(0, 0, {}).share(10), 0);
    OverviewBreakdown disk(200, 0, {});
    // 500 / 200 = 2.5 is cut to 1, and a negative size gives 0.
    EXPECT_EQ(disk.share(500), 1);
    EXPECT_EQ(disk.share(-5), 0);
    EXPECT_DOUBLE_EQ(disk.share(50), 0.25);
}

}  // namespace
}  // namespace vorlo
