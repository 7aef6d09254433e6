/*
 * Checks the plan types that hold what an uninstall or cleanup would remove: which items are
 * ticked, how totals are counted, when the app is quit first and how plans are identified. The
 * helpers build items and apps in memory, so paths are plain strings and need not exist on disk.
 * Tests pass these to a plan, change ticks through the header toggle or directly in `items`, and
 * read the derived values again. The last test fixes the order and texts of the categories and
 * match reasons the plans are shown with.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Apps/Leftovers/OrphanCleanupPlan.hpp"
#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"
#include "core/Apps/Leftovers/UninstallPlan.hpp"
#include "core/Apps/Leftovers/UninstallSection.hpp"

using namespace vorlo;

namespace {

// A value in `keptFor` marks the item as kept for another app, which the header toggle then leaves
// alone. The default size of 10 enters the byte totals of tests that give no size.
UninstallItem item(const std::string& path, UninstallCategory category, bool selected,
                   std::int64_t size = 10, std::optional<std::string> keptFor = std::nullopt) {
    UninstallItem result;
    result.path = path;
    result.sizeBytes = size;
    result.category = category;
    result.isSelected = selected;
    result.keptForApp = std::move(keptFor);
    return result;
}

InstalledApp app(const std::string& bundle, bool running = false) {
    InstalledApp result;
    result.name = "App";
    result.bundleURL = bundle;
    result.isRunning = running;
    return result;
}

// Returns the ticks in item order, so one comparison also shows that the toggle left the other
// items as they were.
std::vector<bool> selections(const UninstallAppPlan& plan) {
    std::vector<bool> result;
    for (const auto& entry : plan.items) {
        result.push_back(entry.isSelected);
    }
    return result;
}

}  // namespace

TEST(UninstallAppPlan, TheHeaderCountsOnlyTickableItemsAndTogglesAroundTheKeptOnes) {
    using H = UninstallAppPlan::HeaderSelection;
    // Nothing tickable: none, and toggling changes nothing.
    UninstallAppPlan untickable(app("/Applications/A.app"),
                                {item("/a", UninstallCategory::caches, false, 1, "Other"),
                                 item("/b", UninstallCategory::homeFolderData, true)});
    // The ticked home-folder item does not count here: the header reports none, and the toggle
    // neither clears it nor ticks the kept item.
    EXPECT_EQ(untickable.headerSelection(), H::none);
    untickable.toggleAllFromHeader();
    EXPECT_EQ(selections(untickable), (std::vector<bool>{false, true}));
    EXPECT_EQ(UninstallAppPlan(app("/x.app"), {}).headerSelection(), H::none);

    // Of the three items that count for the header, the bundle and caches are ticked and the
    // preferences are not, which gives `some`. The first toggle fills the gap rather than
    // clearing, and only from `all` does the next toggle clear.
    UninstallAppPlan plan(app("/Applications/A.app"),
                          {item("/Applications/A.app", UninstallCategory::bundle, true),
                           item("/c", UninstallCategory::caches, true),
                           item("/p", UninstallCategory::preferences, false),
                           item("/home", UninstallCategory::homeFolderData, true),
                           item("/kept", UninstallCategory::logs, false, 1, "Other App")});
    EXPECT_EQ(plan.headerSelection(), H::some);
    plan.toggleAllFromHeader();
    EXPECT_EQ(plan.headerSelection(), H::all);
    EXPECT_EQ(selections(plan), (std::vector<bool>{true, true, true, true, false}));
    plan.toggleAllFromHeader();  // clears home-folder data too, never the kept item
    EXPECT_EQ(selections(plan), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(plan.headerSelection(), H::none);
}

// Quitting first needs both a running app and a ticked bundle item. If the bundle stays, or is not
// in the plan, the app can keep running while its other files go.
TEST(UninstallAppPlan, QuittingAndHomebrewFollowTheBundleItemAndTheFlag) {
    InstalledApp running = app("/Applications/A.app", true);
    running.homebrewCask = HomebrewCask{"a", "/opt/homebrew"};
    UninstallAppPlan plan(running, {item("/Applications/A.app", UninstallCategory::bundle, true),
                                    item("/c", UninstallCategory::caches, true, 5)});
    EXPECT_TRUE(plan.quitsAppFirst());
    EXPECT_TRUE(plan.removesThroughHomebrew);
    EXPECT_EQ(plan.homebrewCask(), running.homebrewCask);
    // 10 for the bundle by default plus 5 for the caches.
    EXPECT_EQ(plan.selectedBytes(), 15);
    // Edited directly in the plan: quitsAppFirst() follows the current ticks, not those at
    // construction.
    plan.items[0].isSelected = false;
    EXPECT_FALSE(plan.quitsAppFirst());
    EXPECT_FALSE(
        UninstallAppPlan(running, {item("/c", UninstallCategory::caches, true)}).quitsAppFirst());
    // The third argument turns Homebrew removal off, and homebrewCask() is then empty even though
    // the app has a cask. Left out, it is on, as removesThroughHomebrew shows above.
    EXPECT_EQ(UninstallAppPlan(running, {}, false).homebrewCask(), std::nullopt);
}

// Totals over several apps identify an item by its standardized path, so /L/./Shared and /L/Shared
// are one item. The first app's size of 7 is kept and the 9 ignored: 100 + 7 + 200 = 307 bytes in
// 3 items. The unticked 1000 bytes are left out.
TEST(UninstallPlan, ALeftoverSelectedByTwoAppsCountsOnceAtItsFirstSize) {
    UninstallPlan plan;
    plan.apps.emplace_back(app("/Applications/A.app"),
                           std::vector<UninstallItem>{
                               item("/Applications/A.app", UninstallCategory::bundle, true, 100),
                               item("/L/Shared", UninstallCategory::applicationSupport, true, 7)});
    plan.apps.emplace_back(app("/Applications/B.app"),
                           std::vector<UninstallItem>{
                               item("/Applications/B.app", UninstallCategory::bundle, true, 200),
                               item("/L/./Shared", UninstallCategory::applicationSupport, true, 9),
                               item("/L/Off", UninstallCategory::caches, false, 1000)});
    EXPECT_EQ(plan.totalSelectedItems(), 3);
    EXPECT_EQ(plan.totalSelectedBytes(), 307);
    EXPECT_TRUE(plan.partialSuites().empty());  // no suite groups at all
}

TEST(LeftoverPlans, OrphanPlanIDIgnoresOrderAndSelectionAndTotalsSelectedItems) {
    OrphanCleanupPlan one{{item("/b", UninstallCategory::caches, true, 3),
                           item("/a/./x", UninstallCategory::logs, false, 4)}};
    OrphanCleanupPlan two{{item("/a/x", UninstallCategory::logs, true, 4),
                           item("/b", UninstallCategory::caches, false, 3)}};
    // The ID is built from standardized paths, sorted and joined with "|". Both plans give the
    // same text although their order, ticks and spelling of /a/x differ, so changing a tick does
    // not change a plan's identity.
    EXPECT_EQ(one.id(), "/a/x|/b");
    EXPECT_EQ(one.id(), two.id());
    EXPECT_EQ(one.totalSelectedBytes(), 3);
    EXPECT_EQ(two.totalSelectedItems(), 1);

    // Identified by the app's bundle path, not by its items. The same path listed twice counts
    // twice, unlike in UninstallPlan, so the list must be free of duplicates before it gets here.
    RemovedAppLeftoverPlan removed{app("/Applications/Gone.app"),
                                   {item("/x", UninstallCategory::caches, true, 2),
                                    item("/x", UninstallCategory::caches, true, 2)},
                                   std::nullopt};
    EXPECT_EQ(removed.id(), "/Applications/Gone.app");
    EXPECT_EQ(removed.totalSelectedItems(), 2);  // no de-duplication inside one plan
}

TEST(UninstallCategory, SortOrderRawValuesAndTexts) {
    std::vector<UninstallCategory> sorted(allUninstallCategories.begin(),
                                          allUninstallCategories.end());
    // std::sort does not keep the order of equal elements, so the exact list below relies on each
    // category having its own rank.
    std::sort(sorted.begin(), sorted.end(),
              [](auto a, auto b) { return sortOrder(a) < sortOrder(b); });
    std::vector<std::string> names;
    for (auto category : sorted) {
        names.push_back(displayName(category));
        // Raw values must survive the round trip for every category. They are separate from the
        // display texts: "Caches" is a display name and is not accepted as a raw value.
        EXPECT_EQ(uninstallCategoryFromRawValue(rawValue(category)), category);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Application", "Application Support",
                                               "Home Folder Data", "Containers", "Group Containers",
                                               "Caches", "Saved State", "Logs", "Preferences",
                                               "Launch Agents", "Launch Daemons", "Other"}));
    EXPECT_EQ(uninstallCategoryFromRawValue("Caches"), std::nullopt);
    EXPECT_EQ(uninstallSectionFromRawValue("leftovers"), UninstallSection::leftovers);
    EXPECT_EQ(uninstallSectionFromRawValue("x"), std::nullopt);

    // Deliberately out of order, so the sort has to do the work. The result runs from the app
    // bundle itself down to a mere name match.
    std::vector<MatchReason> reasons = {
        MatchReason::appName,    MatchReason::dotFolderCatalog,     MatchReason::groupID,
        MatchReason::appBundle,  MatchReason::libraryCrossEvidence, MatchReason::bundleID,
        MatchReason::ownerLedger};
    std::sort(reasons.begin(), reasons.end(),
              [](auto a, auto b) { return leftoverSectionRank(a) < leftoverSectionRank(b); });
    EXPECT_EQ(reasons, (std::vector<MatchReason>{
                           MatchReason::appBundle, MatchReason::bundleID, MatchReason::groupID,
                           MatchReason::ownerLedger, MatchReason::dotFolderCatalog,
                           MatchReason::libraryCrossEvidence, MatchReason::appName}));
    // The ledger ranks directly after the group ID, yet only the group ID counts as high
    // confidence, so the dividing line runs between these two neighbours.
    EXPECT_TRUE(isHighConfidence(MatchReason::groupID));
    EXPECT_FALSE(isHighConfidence(MatchReason::ownerLedger));
}
