#include <gtest/gtest.h>

#include <string>

#include "app/Lists/ListRowCache.hpp"

using namespace vorlo;

// A list finds a row's built row by the revision it last asked for: a row
// rebuilt at a new revision is found only at that one, and a row let go at
// none, so a view never shows a row built for what it showed before.
TEST(ListRowCache, ARowIsFoundOnlyAtTheRevisionItWasLastBuiltAt) {
    ListRowCache cache;
    int builds = 0;
    const auto build = [&] {
        ++builds;
        ScanResultRowState state;
        state.primaryLabel = "built " + std::to_string(builds);
        return state;
    };
    const auto& first = cache.row({"a", 1}, build);
    cache.row({"b", 2}, build);
    EXPECT_EQ(cache.atRevision(1), &first);
    EXPECT_EQ(&cache.row({"a", 1}, build), &first);  // unchanged: not built again

    cache.row({"a", 3}, build);
    EXPECT_EQ(cache.atRevision(1), nullptr);
    ASSERT_NE(cache.atRevision(3), nullptr);
    EXPECT_EQ(cache.atRevision(3)->state.primaryLabel, "built 3");
    EXPECT_EQ(cache.atRevision(3), cache.find("a"));

    cache.retain([](const std::string& id) { return id != "b"; });
    EXPECT_EQ(cache.atRevision(2), nullptr);
    EXPECT_NE(cache.atRevision(3), nullptr);
    EXPECT_EQ(builds, 3);
}
