/*
 * Builds UninstallLeftoversState from live rows, rows restored from the last scan, a set of
 * selected paths and a sort option, then checks what it derives. Live rows win over restored rows
 * of the same path, and the merged list is ordered first and then split into sections by match
 * reason. Selection is read from the set of paths and concerns live rows alone. The last test
 * covers UninstallItemRow's tap rule and its line for kept items.
 */
#include <gtest/gtest.h>

#include "core/Screens/Uninstaller/UninstallItemRow.hpp"
#include "core/Screens/Uninstaller/UninstallLeftoversState.hpp"

// The leftovers segment: restored rows, sort, evidence sections and "Select All".

using namespace vorlo;

namespace {

// The title goes into the headline, which titles() reads back and which the name order is expected
// to follow, so it can differ from the path's last part.
UninstallItem leftoverRow(const std::string& path, std::int64_t size, MatchReason reason,
                          const std::string& title) {
    UninstallItem i;
    i.path = path;
    i.sizeBytes = size;
    i.matchReason = reason;
    i.safetyInfo.headline = title;
    return i;
}

std::vector<std::string> titles(const std::vector<UninstallItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) {
        out.push_back(i.safetyInfo.headline);
    }
    return out;
}

}  // namespace

TEST(UninstallLeftovers, SortsInsideEvidenceSections) {
    const std::vector<UninstallItem> live = {
        leftoverRow("/h/Library/Caches/a", 10, MatchReason::appName, "beta"),
        leftoverRow("/h/Library/Logs/b", 30, MatchReason::bundleID, "Alpha"),
        leftoverRow("/h/Library/Prefs/c", 10, MatchReason::bundleID, "alpha two"),
    };
    // The first row shares its path with a live row but says 99 bytes. If it were kept, it would
    // head the size order ahead of the 30 of "Alpha".
    const std::vector<UninstallItem> restored = {
        leftoverRow("/h/Library/Caches/a", 99, MatchReason::appName, "beta (saved)"),
        leftoverRow("/Applications/Gone.app", 10, MatchReason::appBundle, "Gone"),
    };
    const std::set<std::string> none;
    UninstallLeftoversState bySize(live, restored, none, SortOption::sizeDesc);
    // The restored row of a live path is replaced; a live row stays ahead of
    // a restored one of the same size.
    EXPECT_EQ(titles(bySize.lastScanLeftovers()), (std::vector<std::string>{"Gone"}));
    // Three rows tie at 10 bytes. "beta" stays ahead of "alpha two" because ties keep the input
    // order and do not fall back to the name.
    EXPECT_EQ(titles(bySize.sortedOrphans()),
              (std::vector<std::string>{"Alpha", "beta", "alpha two", "Gone"}));
    const auto sections = bySize.orphanSections();
    // Section order comes from the match reason, not the sort: "Gone" is last by size, yet its
    // section is first. Inside a section the sorted order holds.
    ASSERT_EQ(sections.size(), 3U);
    EXPECT_EQ(sections[0].reason, MatchReason::appBundle);
    EXPECT_EQ(sections[1].reason, MatchReason::bundleID);
    EXPECT_EQ(titles(sections[1].items), (std::vector<std::string>{"Alpha", "alpha two"}));
    EXPECT_EQ(sections[2].reason, MatchReason::appName);
    UninstallLeftoversState byName(live, restored, none, SortOption::nameAZ);
    EXPECT_EQ(titles(byName.sortedOrphans()),
              (std::vector<std::string>{"Alpha", "alpha two", "beta", "Gone"}));
    EXPECT_EQ(UninstallLeftoversState::sortFromRaw("sizeDescending"), SortOption::sizeDesc);
    EXPECT_EQ(UninstallLeftoversState::sortFromRaw("dateOldest"), SortOption::dateOldest);
}

TEST(UninstallLeftovers, SelectAllCountsLiveRowsOnly) {
    const std::vector<UninstallItem> live = {leftoverRow("/h/a", 1, MatchReason::bundleID, "a"),
                                             leftoverRow("/h/b", 1, MatchReason::bundleID, "b")};
    const std::vector<UninstallItem> restored = {
        leftoverRow("/h/c", 1, MatchReason::bundleID, "c")};
    std::set<std::string> selected = {"/h/a", "/h/c"};
    UninstallLeftoversState some(live, restored, selected, SortOption::sizeDesc);
    EXPECT_EQ(some.selectAllState(), SelectAllTriState::mixed);
    // The pair is the paths to change and their new tick. Restored "/h/c" is left out although it
    // is in the selected set.
    EXPECT_EQ(some.selectAllChange(),
              (std::pair<std::vector<std::string>, bool>{{"/h/a", "/h/b"}, true}));
    selected.insert("/h/b");
    UninstallLeftoversState all(live, restored, selected, SortOption::sizeDesc);
    // Both live rows are ticked now, so the next change clears them.
    EXPECT_EQ(all.selectAllState(), SelectAllTriState::all);
    EXPECT_FALSE(all.selectAllChange().second);
    const std::vector<UninstallItem> noLive;
    UninstallLeftoversState onlyRestored(noLive, restored, selected, SortOption::sizeDesc);
    // The set still holds "/h/c", but with no live row there is nothing to count as selected.
    EXPECT_EQ(onlyRestored.selectAllState(), SelectAllTriState::none);
    EXPECT_FALSE(onlyRestored.hasLiveRows());
}

TEST(UninstallItemRowTexts, TapsAndKeptLine) {
    // Of the four combinations tried, only the first flag on its own lets a tap toggle. Either of
    // the other two blocks it.
    EXPECT_TRUE(UninstallItemRow::tapsToggle(true, false, false));
    EXPECT_FALSE(UninstallItemRow::tapsToggle(true, true, false));
    EXPECT_FALSE(UninstallItemRow::tapsToggle(true, false, true));
    EXPECT_FALSE(UninstallItemRow::tapsToggle(false, false, false));
    auto kept = leftoverRow("/h/a", 1, MatchReason::groupID, "a");
    EXPECT_EQ(UninstallItemRow::keptLine(kept), std::nullopt);
    kept.keptForApp = "Notes";
    EXPECT_EQ(UninstallItemRow::keptLine(kept), "Kept, still used by Notes");
}
