#include <gtest/gtest.h>

#include <string>

#include "app/Lists/ListRowCache.hpp"

using namespace vorlo;

// A list finds a row by the revision it last asked for: a row kept at a new
// revision is found only at that one, and a row let go at none, so a view
// never shows a row made for what it showed before. A row holds its id only
// until it is made whole, once for each revision.
TEST(ListRowCache, ARowIsFoundOnlyAtItsLastRevisionAndMadeWholeOnceAtEach) {
    ListRowCache cache;
    int builds = 0;
    const auto build = [&] {
        ++builds;
        ScanResultRowState state;
        state.primaryLabel = "built " + std::to_string(builds);
        return state;
    };
    const auto& first = cache.row({"a", 1});
    cache.row({"b", 2});
    EXPECT_EQ(cache.atRevision(1), &first);
    EXPECT_TRUE(first.view->isIDOnly);
    EXPECT_EQ(first.view->id, QStringLiteral("a"));
    EXPECT_EQ(first.state, nullptr);

    const auto* made = cache.made("a", build);
    ASSERT_EQ(made, &first);
    EXPECT_FALSE(made->view->isIDOnly);
    EXPECT_EQ(made->view->title, QStringLiteral("built 1"));
    const auto view = made->view;
    EXPECT_EQ(cache.made("a", build)->view, view);  // made once
    EXPECT_EQ(&cache.row({"a", 1}), &first);        // unchanged: kept as made
    EXPECT_EQ(first.view, view);
    EXPECT_EQ(cache.made("gone", build), nullptr);

    cache.row({"a", 3});
    EXPECT_EQ(cache.atRevision(1), nullptr);
    ASSERT_NE(cache.atRevision(3), nullptr);
    EXPECT_TRUE(cache.atRevision(3)->view->isIDOnly);
    EXPECT_EQ(cache.made("a", build)->state->primaryLabel, "built 2");
    EXPECT_EQ(cache.atRevision(3), cache.made("a", build));

    cache.retain([](const std::string& id) { return id != "b"; });
    EXPECT_EQ(cache.atRevision(2), nullptr);
    EXPECT_NE(cache.atRevision(3), nullptr);
    EXPECT_EQ(builds, 2);
}
