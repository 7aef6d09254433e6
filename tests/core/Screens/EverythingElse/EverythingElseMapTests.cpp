/*
 * Tests the treemap of everything else in three stages: a breakdown and a size become a layout of
 * tiles, the nested map answers questions about that layout (hits, text fit, labels, dimming), and
 * the motion object decides which layout is shown and where its tiles start. The layout and nested
 * map tests are plain calls with fixed input. The motion tests keep state between calls, so the
 * order of appear, phaseDidChange and layoutDidChange matters, and time passes through a
 * ManualMainActor that the test advances by hand.
 */
#include <gtest/gtest.h>

#include <set>

#include "EverythingElseFixtures.hpp"
#include "core/Screens/EverythingElse/EverythingElseMapLayout.hpp"
#include "core/Screens/EverythingElse/EverythingElseMapMotion.hpp"
#include "core/Screens/EverythingElse/EverythingElseNestedMap.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo::testing {
namespace {

using Layout = EverythingElseMapLayout;
using Motion = EverythingElseMapMotion;
using Phase = EverythingElsePhase;
using G = EverythingElseGroup;

std::set<std::string> idsOf(const Layout& layout) {
    std::set<std::string> ids;
    for (const auto& tile : layout.tiles) {
        ids.insert(tile.id());
    }
    return ids;
}

TEST(EverythingElseMapLayoutTest, WithoutABreakdownOnePlaceholderFillsTheMap) {
    const Layout layout(std::nullopt, {400, 300});
    ASSERT_EQ(layout.tiles.size(), 1u);
    EXPECT_EQ(layout.tiles[0].id(), Layout::remainderID);
    EXPECT_EQ(layout.tiles[0].item.bytes, 0);
    // The map keeps a margin of 2 points on every side: 400 x 300 leaves 396 x 296, starting at
    // (2, 2).
    EXPECT_EQ(layout.tiles[0].rect, (TreemapRect{2, 2, 396, 296}));
}

TEST(EverythingElseMapLayoutTest, UnfinishedGroupsStayInTheRemainderUntilTheyLand) {
    const Layout running(sampleBreakdown(false), {800, 460});
    // Developer is still measured: its bytes are in System Data.
    EXPECT_EQ(idsOf(running), (std::set<std::string>{"/h/Documents", "/h/Desktop", "system.trash",
                                                     "system.macOS", "system.systemData"}));
    const auto remainder =
        std::find_if(running.tiles.begin(), running.tiles.end(),
                     [](const auto& t) { return t.id() == Layout::remainderID; });
    // 100 - 30 Documents - 20 macOS - 5 Trash = 45. Developer's 10 GB are already in its entry but
    // are not subtracted, because the group is unfinished; once it finishes, the remainder falls
    // to 35.
    EXPECT_EQ(remainder->item.bytes, 45 * GB);

    const Layout done(sampleBreakdown(true), {800, 460});
    EXPECT_TRUE(idsOf(done).contains("/h/Code"));
    // 100 - 40 measured - 20 macOS - 5 Trash.
    for (const auto& tile : done.tiles) {
        if (tile.id() == Layout::remainderID) {
            EXPECT_EQ(tile.item.bytes, 35 * GB);
        }
        // Whole points, 2 points inside the map, and no tile too small to see.
        EXPECT_EQ(tile.rect, Layout::onPixelGrid(tile.rect));
        EXPECT_GE(tile.rect.x, 2);
        EXPECT_LE(tile.rect.x + tile.rect.width, 798);
        EXPECT_GE(tile.rect.width, 2);
    }
    // Within a group rows go largest first with rising shade.
    const auto docs = std::find_if(done.tiles.begin(), done.tiles.end(),
                                   [](const auto& t) { return t.id() == "/h/Documents"; });
    EXPECT_EQ(docs->shade, 0);
    // Stepping from docs to docs + 1 relies on tiles of one group standing next to each other in
    // the vector, largest first.
    EXPECT_EQ((docs + 1)->id(), "/h/Desktop");
    EXPECT_EQ((docs + 1)->shade, 1);

    // The same input gives the same layout; another size another one.
    EXPECT_EQ(done, Layout(sampleBreakdown(true), {800, 460}));
    EXPECT_NE(done, Layout(sampleBreakdown(true), {400, 230}));
}

TEST(EverythingElseMapLayoutTest, ACompleteBreakdownThatAccountsForEverythingHasNoSystemData) {
    auto breakdown = sampleBreakdown(true);
    // 30 Documents + 10 Developer + 20 macOS make exactly 60 once the Trash is taken out, so the
    // remainder is 0. A complete breakdown then gets no remainder tile, unlike the placeholder
    // above, which also has 0 bytes but stands for a missing breakdown.
    breakdown.everythingElseBytes = 60 * GB;
    breakdown.trashBytes.reset();
    const Layout layout(breakdown, {600, 400});
    EXPECT_FALSE(idsOf(layout).contains(Layout::remainderID));
    EXPECT_FALSE(idsOf(layout).contains("system.trash"));
}

TEST(EverythingElseMapLayoutTest, ShadesStopAtFourAndSnappingRoundsHalvesAway) {
    EverythingElseBreakdown b;
    std::vector<EverythingElseFolder> folders;
    // Sizes fall from 10 GB to 4 GB, so the tile order is fixed and index i in the layout is
    // folder i.
    for (int i = 0; i < 7; ++i) {
        folders.push_back(folderOf("/h/f" + std::to_string(i), (10 - i) * GB, G::documents));
    }
    b.groups[G::documents] = groupOf(G::documents, folders);
    // With the total equal to the group's own bytes nothing is left over, which is why exactly
    // seven tiles are expected and no remainder tile among them.
    b.everythingElseBytes = b.groups[G::documents].bytes;
    b.isComplete = true;
    const Layout layout(b, {1200, 800});
    ASSERT_EQ(layout.tiles.size(), 7u);
    // The fifth tile reaches shade 4 by its rank; the seventh would be 6 and is held at 4.
    EXPECT_EQ(layout.tiles[4].shade, 4);
    EXPECT_EQ(layout.tiles[6].shade, 4);
    // The edges are rounded, not the sizes. The bottom edge 0.4 + 3.3 = 3.7 goes to 4 and the top
    // to 0, so the height is 4, although 3.3 alone would round to 3. The right edge 19.7 goes to
    // 20 and the left to 11, giving width 9. Rounding shared edges this way keeps neighbours from
    // drifting apart.
    EXPECT_EQ(Layout::onPixelGrid({10.5, 0.4, 9.2, 3.3}), (TreemapRect{11, 0, 9, 4}));
}

TEST(EverythingElseNestedMapTest, HitTestsTheLayoutsOwnRectangles) {
    const Layout layout(sampleBreakdown(true), {800, 460});
    const auto& first = layout.tiles.front();
    using P = EverythingElseNestedMap::Point;
    // A tile owns its left and top edges but not its right one, so a point on a border between
    // neighbours can't select both. The point (0, 0) lies in the 2-point margin and selects
    // nothing.
    EXPECT_EQ(EverythingElseNestedMap::selection(P{first.rect.x, first.rect.y}, layout),
              first.id());
    EXPECT_NE(EverythingElseNestedMap::selection(P{first.rect.x + first.rect.width, first.rect.y},
                                                 layout),
              first.id());
    EXPECT_EQ(EverythingElseNestedMap::selection(P{0, 0}, layout), std::nullopt);
}

// The expected label positions are centres, not corners. For a label of 80 x 30 at pointer (100,
// 100), x is 100 + 40 + 12 = 152 and y is 100 - 15 - 12 = 73. At y = 5 the label would leave the
// top, so it goes below: 5 + 15 + 12 = 32. Near the right edge x stops at 800 - 2 - 40 = 758.
TEST(EverythingElseNestedMapTest, TextFitAndHoverLabelPlacement) {
    struct Case {
        TreemapRect rect;
        bool name;
        bool detail;
        int lines;
    };
    // The rows sit on the limits. One point less than 60 in width loses the detail but keeps the
    // name, 47 loses both even with height to spare, and a second name line needs a height of 56,
    // not 55.
    for (const Case& c : std::vector<Case>{{{0, 0, 60, 32}, true, true, 1},
                                           {{0, 0, 59, 32}, true, false, 1},
                                           {{0, 0, 47, 40}, false, false, 1},
                                           {{0, 0, 80, 56}, true, true, 2},
                                           {{0, 0, 80, 55}, true, true, 1}}) {
        const auto fit = EverythingElseNestedMap::textFit(c.rect);
        EXPECT_EQ(fit.showsName, c.name) << c.rect.width << "x" << c.rect.height;
        EXPECT_EQ(fit.showsDetail, c.detail);
        EXPECT_EQ(fit.nameLines, c.lines);
    }
    using P = EverythingElseNestedMap::Point;
    // Above and to the right of the pointer when it fits.
    EXPECT_EQ(EverythingElseNestedMap::labelPosition({100, 100}, 80, 30, 800, 460), (P{152, 73}));
    // Near the top: below the pointer.
    EXPECT_EQ(EverythingElseNestedMap::labelPosition({100, 5}, 80, 30, 800, 460), (P{152, 32}));
    // Near the right edge: pushed back to stay 2 points inside.
    EXPECT_EQ(EverythingElseNestedMap::labelPosition({790, 100}, 80, 30, 800, 460), (P{758, 73}));
}

TEST(EverythingElseNestedMapTest, DimmingAndTheLockedLine) {
    // A tile is dimmed only when a bucket is selected and its group belongs to another one. With
    // no selection nothing is dimmed.
    EXPECT_TRUE(EverythingElseNestedMap::isDimmed(G::documents, EverythingElseBucket::leftAlone));
    EXPECT_FALSE(EverythingElseNestedMap::isDimmed(G::documents, EverythingElseBucket::yourFiles));
    EXPECT_FALSE(EverythingElseNestedMap::isDimmed(G::documents, std::nullopt));
    auto b = sampleBreakdown(true);
    EXPECT_EQ(EverythingElseNestedMap::lockedLine(b), "");
    EverythingElseGroupBreakdown locked;
    locked.isLocked = true;
    b.groups[G::otherUsers] = locked;
    b.groups[G::mailAndMessages] = locked;
    // A Trash without a byte count is reported as locked, while a count of 0 would mean a
    // measured, empty one.
    b.trashBytes.reset();
    // Other Users was inserted first but is listed second, so the order of the line doesn't depend
    // on the order in which groups arrive.
    EXPECT_EQ(EverythingElseNestedMap::lockedLine(b),
              "Needs Full Disk Access to measure: Mail & Messages, Other Users, Trash");
    // The width limit of 220 is inclusive: 219 fails however tall the tile is. Size alone isn't
    // enough either, as the waiting phase shows no prompt in the same rectangle.
    EXPECT_TRUE(EverythingElseNestedMap::showsMeasurePrompt({0, 0, 220, 120}, Phase::notMeasured));
    EXPECT_FALSE(EverythingElseNestedMap::showsMeasurePrompt({0, 0, 219, 500}, Phase::notMeasured));
    EXPECT_FALSE(EverythingElseNestedMap::showsMeasurePrompt({0, 0, 220, 120}, Phase::waiting));
}

TEST(EverythingElseMapMotionTest, NewTilesGrowOutOfTheRemainder) {
    const TreemapRect target{100, 0, 50, 50};
    // With no remainder to grow from, the tile starts at its final place and so doesn't move.
    EXPECT_EQ(Motion::origin(target, std::nullopt), target);
    // Overlapping by more than a point: the overlap.
    EXPECT_EQ(Motion::origin(target, TreemapRect{120, 10, 100, 100}),
              (TreemapRect{120, 10, 30, 40}));
    // Touching along an edge: a line on the side facing the remainder.
    EXPECT_EQ(Motion::origin(target, TreemapRect{150, 0, 50, 50}), (TreemapRect{150, 0, 0, 50}));
    // The remainder lies to the left here, so the line is the target's left edge, x = 100 with
    // width 0. In the next case it lies below, and the line is the bottom edge, y = 50 with height
    // 0.
    EXPECT_EQ(Motion::origin(target, TreemapRect{0, 0, 100, 50}), (TreemapRect{100, 0, 0, 50}));
    EXPECT_EQ(Motion::origin(target, TreemapRect{100, 50, 50, 50}), (TreemapRect{100, 50, 50, 0}));
    // Centres as far apart both ways: a vertical line.
    EXPECT_EQ(Motion::origin(target, TreemapRect{150, 50, 50, 50}).width, 0);
}

TEST(EverythingElseMapMotionTest, AFinishedMapTakesSmallShiftsAndHoldsBackMoves) {
    ManualMainActor actor;
    Motion motion(actor);
    // Widens just the first tile and leaves the map size alone, so two results differ by a known
    // number of points and never by a new size.
    auto shifted = [](double by) {
        Layout layout(sampleBreakdown(true), {800, 460});
        layout.tiles[0].rect.width += by;
        return layout;
    };
    const Layout base = shifted(0);
    motion.appear(base, Phase::ready);
    // A shift of exactly 2 points is still small; anything that counts as a move must exceed it,
    // as 2.5 does.
    EXPECT_FALSE(Motion::movesATile(base, shifted(2)));
    EXPECT_TRUE(Motion::movesATile(base, shifted(2.5)));
    motion.layoutDidChange(shifted(2), Phase::ready, true);
    EXPECT_EQ(*motion.shown(), shifted(2));
    // The small shift was taken over without starting a glide. Otherwise tiny corrections to a
    // finished map would set it in motion.
    EXPECT_EQ(motion.glide(), 0);
    // 2.5 points away from what is shown: held back.
    motion.layoutDidChange(shifted(4.5), Phase::ready, true);
    // shown() must keep the layout with the 2-point shift; the held-back one isn't mixed in. The
    // distance is 4.5 - 2 = 2.5, measured from what is on screen and not from the first layout.
    EXPECT_EQ(*motion.shown(), shifted(2));
    // A new size always re-lays the map out, with the glide.
    motion.layoutDidChange(Layout(sampleBreakdown(true), {600, 460}), Phase::ready, true);
    EXPECT_EQ(motion.shown()->size.width, 600);
    EXPECT_EQ(motion.glide(), 1);
}

TEST(EverythingElseMapMotionTest, TilesGlideFromWhereTheyWereAndTheOverlayLiftsLate) {
    ManualMainActor actor;
    Motion motion(actor);
    const Layout running(sampleBreakdown(false), {800, 460});
    motion.appear(running, Phase::measuring);
    EXPECT_TRUE(motion.holdsGlass());
    const Layout done(sampleBreakdown(true), {800, 460});
    // The phase changes first, which starts the wait for the overlay; the new layout follows
    // without any time passing, so both begin at the same moment.
    motion.phaseDidChange(Phase::ready);
    motion.layoutDidChange(done, Phase::ready, true);
    // Kept tiles start where they stood, the new one out of the old remainder.
    EXPECT_EQ(motion.from().at("/h/Documents"), Motion::targets(running).at("/h/Documents"));
    const TreemapRect code = Motion::targets(done).at("/h/Code");
    // The new tile had no place in the running layout. Its bytes were part of the remainder then,
    // so it starts from the remainder's old rectangle, not from the new one.
    EXPECT_EQ(motion.from().at("/h/Code"),
              Motion::origin(code, Motion::targets(running).at(Layout::remainderID)));
    EXPECT_EQ(motion.to(), Motion::targets(done));
    // Ready, waiting again, ready: the cancelled lift never fires.
    actor.advance(std::chrono::milliseconds(1000));
    motion.phaseDidChange(Phase::waiting);
    // 2000 ms have now passed since the first ready, more than the 1500 ms a lift takes. If
    // leaving ready didn't cancel it, the glass would be gone here.
    actor.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(motion.holdsGlass());
    motion.phaseDidChange(Phase::ready);
    // The wait starts afresh with the second ready: at 1499 ms the glass still holds, and the next
    // millisecond lifts it. Time from the first ready doesn't count.
    actor.advance(std::chrono::milliseconds(1499));
    EXPECT_TRUE(motion.holdsGlass());
    actor.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(motion.holdsGlass());
    // Not measured drops it at once.
    motion.phaseDidChange(Phase::measuring);
    // No advance follows this call, so the glass must drop inside phaseDidChange itself and not
    // through a scheduled lift.
    motion.phaseDidChange(Phase::notMeasured);
    EXPECT_FALSE(motion.holdsGlass());
}

TEST(EverythingElseMapMotionTest, UnderReduceMotionTilesJumpAndLeavingTilesVanish) {
    ManualMainActor actor;
    Motion motion(actor);
    motion.setReduceMotion(true);
    motion.appear(Layout(sampleBreakdown(false), {800, 460}), Phase::measuring);
    // The width changes as well, from 800 to 700. A new size normally brings a glide, so this
    // shows that Reduce Motion wins: from() already equals the targets and the glide stays at 0.
    const Layout done(sampleBreakdown(true), {700, 460});
    motion.layoutDidChange(done, Phase::measuring, false);
    EXPECT_EQ(motion.from(), Motion::targets(done));
    EXPECT_EQ(motion.glide(), 0);
    // Switched off again so that the leaving tile is checked on the animated path too.
    motion.setReduceMotion(false);
    auto fewer = sampleBreakdown(true);
    fewer.groups.erase(G::developer);
    const Layout smaller(fewer, {700, 460});
    motion.layoutDidChange(smaller, Phase::measuring, false);
    // from() has no entry for a tile that is absent from the new layout, so there is no leaving
    // animation and nothing to clean up later. The erased 10 GB are no longer subtracted and go
    // back into the remainder.
    EXPECT_FALSE(motion.from().contains("/h/Code"));
}

}  // namespace
}  // namespace vorlo::testing
