/*
 * Checks which rows a trimmed or edited list shares with the list it came from: comparing handles
 * shows whether a row was copied, comparing values shows what changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Store/CacheRowList.hpp"

using namespace vorlo;

namespace {

// Gives every folder 10 bytes and takes the app name from the first one, so `names` must not be
// empty: `front()` on an empty vector is undefined.
CacheItem row(std::optional<std::string> key, std::vector<std::string> names) {
    std::vector<CacheLocation> locations;
    for (const auto& name : names) {
        locations.push_back({"/h/Library/Caches/" + name, 10, {}, name});
    }
    return CacheItem(key.value_or(""), std::move(locations), names.front(), false, SafetyInfo{},
                     ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::clean);
}

}  // namespace

// Trimming keeps the rows it leaves whole as the very rows they were, trims
// the others and drops those left without a folder; replacing one row leaves
// the others shared.
TEST(CacheRowList, TrimmingAndReplacingCopyOnlyTheRowsTheyChange) {
    const CacheRowList rows(
        std::vector<CacheItem>{row("k", {"a", "b"}), row("j", {"c"}), row("i", {"d", "e"})});
    const auto trimmed = rows.keepingLocations(
        [](const CacheLocation& l) { return l.folderName != "b" && l.folderName != "c"; });
    ASSERT_EQ(trimmed.size(), 2u);
    EXPECT_EQ(trimmed[0].locations().size(), 1u);
    EXPECT_EQ(trimmed[0].id(), rows[0].id());
    EXPECT_NE(trimmed.handles()[0], rows.handles()[0]);
    // Row "j" lost its one folder and is gone, so "i" moves from index 2 to 1 under the handle it
    // had.
    EXPECT_EQ(trimmed.handles()[1], rows.handles()[2]);

    // `auto` makes a copy, so the rename can't reach the row that `rows` holds.
    auto renamed = rows[1];
    renamed.appName = "Renamed";
    const auto replaced = rows.replacing(1, renamed);
    EXPECT_EQ(replaced[1].appName, "Renamed");
    EXPECT_EQ(rows[1].appName, "c");
    EXPECT_EQ(replaced.handles()[0], rows.handles()[0]);
    EXPECT_EQ(replaced.handles()[2], rows.handles()[2]);
    EXPECT_FALSE(replaced == rows);
    EXPECT_TRUE(rows.keepingLocations([](const CacheLocation&) { return true; }) == rows);
}
