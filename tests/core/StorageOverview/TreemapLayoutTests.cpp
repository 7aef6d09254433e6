/*
 * Checks the treemap layout on three levels: the aspect ratio of a single row, the division of a
 * rectangle into tiles by weight, and the full plan that orders, folds and drops items before they
 * are drawn. Random weights are held against general properties, such as areas in proportion to
 * weights and tiles inside the rectangle, with a naive strip layout as the yardstick for tile
 * shape. Small fixed cases then pin down exact rectangles, orders and counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/StorageOverview/TreemapLayout.hpp"

namespace vorlo {
namespace {

using TreemapLayout::plan;
using TreemapLayout::squarify;

// At least 1, and exactly 1 for a square, whichever side is longer. Both sides must be above zero.
double aspect(const TreemapRect& r) {
    return std::max(r.width / r.height, r.height / r.width);
}

double worstTileAspect(const std::vector<TreemapTile>& tiles) {
    double worst = 1;
    for (const auto& tile : tiles) {
        worst = std::max(worst, aspect(tile.rect));
    }
    return worst;
}

// The plain slice-and-dice layout: one strip per item across the long side.
std::vector<TreemapTile> sliceAndDice(const std::vector<TreemapItem>& items, TreemapRect rect) {
    // The weights must add up to more than zero, as each share is divided by this total.
    double total = 0;
    for (const auto& item : items) {
        total += item.weight;
    }
    std::vector<TreemapTile> tiles;
    double offset = 0;
    for (const auto& item : items) {
        const double share = item.weight / total;
        // The rectangle is never reduced, so every strip runs the same way. Weights 1 and 3 in 800
        // by 600 give strips 200 and 600 wide, each 600 high.
        if (rect.width >= rect.height) {
            tiles.push_back(
                {item.id, {rect.x + offset, rect.y, rect.width * share, rect.height}, item.weight});
            offset += rect.width * share;
        } else {
            tiles.push_back(
                {item.id, {rect.x, rect.y + offset, rect.width, rect.height * share}, item.weight});
            offset += rect.height * share;
        }
    }
    return tiles;
}

// Weights start at 1, so no item is weightless and the tests can expect one tile for each item.
std::vector<TreemapItem> randomItems(std::mt19937& random, int count) {
    std::uniform_real_distribution<double> weight(1, 1e9);
    std::vector<TreemapItem> items;
    for (int i = 0; i < count; ++i) {
        items.push_back({"i" + std::to_string(i), weight(random)});
    }
    return items;
}

TEST(TreemapLayout, TileAreasFollowWeightsAndBeatSliceAndDice) {
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(7);
    const std::vector<TreemapRect> rects = {
        {0, 0, 800, 600}, {10, 20, 300, 900}, {0, 0, 1, 1}, {-5, 5, 1234.5, 77.25}};
    for (const auto& rect : rects) {
        for (int count : {1, 2, 3, 7, 40, 300}) {
            auto items = randomItems(random, count);
            // Heaviest first, the order in which the plan hands out tiles. The checks below pair
            // tile i with item i, so the layout has to keep its input order.
            std::sort(items.begin(), items.end(),
                      [](const auto& a, const auto& b) { return a.weight > b.weight; });
            auto tiles = squarify(items, rect);
            ASSERT_EQ(tiles.size(), items.size());
            double total = 0;
            for (const auto& item : items) {
                total += item.weight;
            }
            double covered = 0;
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                EXPECT_EQ(tiles[i].id, items[i].id);
                const double expected = rect.area() * items[i].weight / total;
                // The tolerance is relative, because the rectangles range from an area of 1 to
                // 480,000.
                EXPECT_NEAR(tiles[i].rect.area(), expected, expected * 1e-9);
                // Edges are sums of many widths and heights, so they may pass the border by a
                // rounding error.
                EXPECT_GE(tiles[i].rect.x, rect.x - 1e-6);
                EXPECT_LE(tiles[i].rect.x + tiles[i].rect.width, rect.x + rect.width + 1e-6);
                EXPECT_GE(tiles[i].rect.y, rect.y - 1e-6);
                EXPECT_LE(tiles[i].rect.y + tiles[i].rect.height, rect.y + rect.height + 1e-6);
                covered += tiles[i].rect.area();
            }
            EXPECT_NEAR(covered, rect.area(), rect.area() * 1e-9);
            // The slack covers rounding where both layouts agree, as with one item, which fills
            // the whole rectangle in either.
            EXPECT_LE(worstTileAspect(tiles), worstTileAspect(sliceAndDice(items, rect)) + 1e-9)
                << count << " items";
        }
    }
}

TEST(TreemapLayout, SmallLayoutsAsExpected) {
    auto single = squarify({{"a", 3}}, {1, 2, 30, 40});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].rect, (TreemapRect{1, 2, 30, 40}));

    // Equal weights halve the 2 by 1 rectangle across its long side, giving two squares.
    auto pair = squarify({{"a", 1}, {"b", 1}}, {0, 0, 2, 1});
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].rect, (TreemapRect{0, 0, 1, 1}));
    EXPECT_EQ(pair[1].rect, (TreemapRect{1, 0, 1, 1}));

    // Zero and negative weights get no tile, and a rectangle without width gets none at all.
    EXPECT_TRUE(squarify({{"a", 0}, {"b", -1}}, {0, 0, 10, 10}).empty());
    EXPECT_TRUE(squarify({{"a", 1}}, {0, 0, 0, 10}).empty());
}

TEST(TreemapLayout, PlanOrdersFoldsAndDrops) {
    // One call of plan and what it should give. The floor is compared with weights, not with tile
    // areas: weights 2 and 3 fold under a floor of 10 although their tiles would cover 400 and
    // 600. A previous of nullopt means there is no earlier order to carry over, and tileCount can
    // be below the length of order, because dropped tiles keep their place there.
    struct Case {
        const char* name;
        std::vector<TreemapItem> items;
        TreemapRect rect;
        double floor;
        std::optional<std::vector<std::string>> previous;
        std::vector<std::string> order;
        std::int64_t smallerCount;
        double smallerWeight;
        std::int64_t droppedCount;
        std::size_t tileCount;
    };
    const std::string smaller(TreemapLayout::smallerID);
    // In the last case the weights add up to 1005.5, so big takes all but about 0.55 of the width
    // of 100. Both thin and the fold-up tile lie in that strip, under the minimum side, yet only
    // thin is dropped. The weightless items of the second case are neither folded nor counted as
    // dropped.
    const std::vector<Case> cases = {
        {"nothing", {}, {0, 0, 10, 10}, 0, std::nullopt, {}, 0, 0, 0, 0},
        {"only weightless", {{"a", 0}, {"b", -2}}, {0, 0, 10, 10}, 1, std::nullopt, {}, 0, 0, 0, 0},
        {"heaviest first, ties in input order",
         {{"a", 1}, {"b", 5}, {"c", 1}},
         {0, 0, 100, 100},
         0,
         std::nullopt,
         {"b", "a", "c"},
         0,
         0,
         0,
         3},
        {"previous order carried over, new ones after",
         {{"a", 5}, {"b", 1}, {"c", 3}},
         {0, 0, 100, 100},
         0,
         std::vector<std::string>{"b", "a", "gone"},
         {"b", "a", "c"},
         0,
         0,
         0,
         3},
        {"all fold into one tile",
         {{"a", 2}, {"b", 3}},
         {0, 0, 50, 20},
         10,
         std::nullopt,
         {smaller},
         2,
         5,
         0,
         1},
        {"degenerate rectangle keeps the order",
         {{"a", 2}, {"b", 3}},
         {0, 0, 0, 20},
         0,
         std::nullopt,
         {"b", "a"},
         0,
         0,
         0,
         0},
        {"thin tile dropped, fold-up tile kept however small",
         {{"big", 1000}, {"thin", 5}, {"tiny", 0.5}},
         {0, 0, 100, 100},
         1,
         std::nullopt,
         {"big", "thin", smaller},
         1,
         0.5,
         1,
         2},
    };
    for (const auto& c : cases) {
        TreemapPlan p = plan(c.items, c.rect, c.floor, c.previous);
        EXPECT_EQ(p.order, c.order) << c.name;
        EXPECT_EQ(p.smallerCount, c.smallerCount) << c.name;
        EXPECT_DOUBLE_EQ(p.smallerWeight, c.smallerWeight) << c.name;
        EXPECT_EQ(p.droppedCount, c.droppedCount) << c.name;
        EXPECT_EQ(p.tiles.size(), c.tileCount) << c.name;
    }
    // Called without a previous order. With everything folded, the one tile fills the whole
    // rectangle.
    TreemapPlan folded = plan({{"a", 2}, {"b", 3}}, {0, 0, 50, 20}, 10);
    EXPECT_EQ(folded.tiles[0].rect, (TreemapRect{0, 0, 50, 20}));
    TreemapPlan small = plan({{"big", 1000}, {"thin", 5}, {"tiny", 0.5}}, {0, 0, 100, 100}, 1);
    EXPECT_EQ(small.tiles.back().id, smaller);
    // Makes sure the fold-up tile really is under the limit, or the case above would not show that
    // it is exempt.
    EXPECT_LT(small.tiles.back().rect.width, TreemapLayout::minimumTileSide);
}

TEST(TreemapLayout, WorstAspectOfDegenerateRowsIsInfinite) {
    // An empty row, a side of zero and an item without weight would each lead to a division by
    // zero. Infinity makes such a row lose to one with a finite aspect.
    EXPECT_TRUE(std::isinf(TreemapLayout::worstAspect({}, 10, 1)));
    EXPECT_TRUE(std::isinf(TreemapLayout::worstAspect({{"a", 1}}, 0, 1)));
    EXPECT_TRUE(std::isinf(TreemapLayout::worstAspect({{"a", 1}, {"b", 0}}, 10, 1)));
    // A weight of 4 along a side of 2 makes a 2 by 2 square.
    EXPECT_DOUBLE_EQ(TreemapLayout::worstAspect({{"a", 4}}, 2, 1), 1);
}

}  // namespace
}  // namespace vorlo
