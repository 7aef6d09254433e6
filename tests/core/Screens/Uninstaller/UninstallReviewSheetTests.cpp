/*
 * Drives UninstallReviewSheet over hand-built plans: the tests tick and untick items through the
 * sheet, then pass its current plan to static functions that derive the intro, the button titles
 * and the confirmed plan. Because those texts are worked out from the plan each time, every change
 * of ticks must show in them at once. Items are addressed by app index and path. The closing
 * checks cover the partial suite warning and the joining of names in a sentence.
 */
#include <gtest/gtest.h>

#include "core/Screens/Uninstaller/UninstallReviewSheet.hpp"

// The uninstall review: titles, the Homebrew choice that follows the ticked
// bundles, shared leftovers counted once, kept items that never tick.

using namespace vorlo;

namespace {

UninstallItem item(const std::string& path, std::int64_t size, UninstallCategory category,
                   bool selected = true) {
    UninstallItem i;
    i.path = path;
    i.sizeBytes = size;
    i.category = category;
    i.isSelected = selected;
    return i;
}

// Builds one app's plan with its bundle as item 0 (1000 bytes, ticked) and the given leftovers
// after it. The tests rely on that order: items[0] is the bundle and items[1] the first leftover.
UninstallAppPlan appPlan(const std::string& name, bool cask, std::vector<UninstallItem> leftovers) {
    InstalledApp app;
    app.name = name;
    app.bundleURL = "/Applications/" + name + ".app";
    if (cask) {
        app.homebrewCask = HomebrewCask{name, "/opt/homebrew"};
    }
    leftovers.insert(leftovers.begin(), item(app.bundleURL, 1000, UninstallCategory::bundle));
    return UninstallAppPlan(app, std::move(leftovers));
}

}  // namespace

TEST(UninstallReviewSheet, HomebrewChoiceFollowsTheTickedBundles) {
    const auto shared = item("/h/Library/Caches/shared", 500'000, UninstallCategory::caches);
    UninstallPlan plan;
    plan.apps = {appPlan("Firefox", true, {shared}), appPlan("Notes", false, {shared}),
                 appPlan("Zed", true, {})};
    UninstallReviewSheet sheet(plan);
    EXPECT_EQ(sheet.title(), "Uninstall 3 apps?");
    // Firefox and Zed have a cask and a ticked bundle. Notes has no cask, so it is no candidate.
    EXPECT_EQ(UninstallReviewSheet::homebrewCandidates(sheet.plan()).size(), 2U);
    EXPECT_TRUE(sheet.plan().apps[0].app.homebrewCask.has_value());
    EXPECT_NE(UninstallReviewSheet::introText(sheet.plan())
                  .find("Homebrew installed Firefox and Zed. "
                        "Remove with Homebrew runs each cask"),
              std::string::npos);
    EXPECT_EQ(UninstallReviewSheet::primaryButtonTitle(sheet.plan()), "Remove with Homebrew");
    EXPECT_EQ(UninstallReviewSheet::secondaryButtonTitle(sheet.plan()), "Move All to Trash");

    // Unticking both casks' bundles leaves the plain Trash review.
    sheet.setItemSelected(0, "/Applications/Firefox.app", false);
    // Unticking the bundle alone takes Firefox out of the sentence, though the app and its cask
    // stay in the plan.
    EXPECT_NE(UninstallReviewSheet::introText(sheet.plan()).find("Homebrew installed Zed. "),
              std::string::npos);
    sheet.setItemSelected(2, "/Applications/Zed.app", false);
    EXPECT_EQ(UninstallReviewSheet::secondaryButtonTitle(sheet.plan()), std::nullopt);
    // A search with rfind limited to position 0 can match only at the start, so a result of 0
    // means the text begins with these words.
    EXPECT_EQ(UninstallReviewSheet::introText(sheet.plan()).rfind("Glimbrook moves each app", 0),
              0U);
    // The shared leftover counts once: Notes' bundle and the cache.
    EXPECT_EQ(UninstallReviewSheet::primaryButtonTitle(sheet.plan()), "Move 2 to Trash");
    // 1,000 for the Notes bundle plus 500,000 for the cache is 501,000 bytes, shown in decimal
    // units. Counting the cache for both apps would give 1,001,000.
    EXPECT_EQ(sheet.sizeLine(), "Moving 501 KB to Trash");

    // Declining Homebrew must leave the flag off for each app in the plan, those with a cask
    // included.
    const auto confirmed = UninstallReviewSheet::plan(sheet.plan(), false);
    for (const auto& app : confirmed.apps) {
        EXPECT_FALSE(app.removesThroughHomebrew);
    }
    EXPECT_TRUE(UninstallReviewSheet::plan(confirmed, true).apps[1].removesThroughHomebrew);
}

TEST(UninstallReviewSheet, KeptItemsNeverTickAndTitlesName) {
    auto kept = item("/h/Library/Group Containers/team.shared", 10,
                     UninstallCategory::groupContainers, false);
    kept.keptForApp = "Mail";
    UninstallPlan plan;
    plan.apps = {appPlan("Writer", false, {kept})};
    UninstallReviewSheet sheet(plan);
    EXPECT_EQ(sheet.title(), "Uninstall Writer?");
    // The request to tick is ignored because keptForApp is set, so a caller need not filter kept
    // rows first.
    sheet.setItemSelected(0, kept.id(), true);
    EXPECT_FALSE(sheet.plan().apps[0].items[1].isSelected);
    sheet.toggleAllFromHeader(0);  // all the header ticks is ticked: clears
    EXPECT_FALSE(sheet.plan().apps[0].items[0].isSelected);
    EXPECT_EQ(UninstallReviewSheet::primaryButtonTitle(sheet.plan()), "Move 0 to Trash");
    // The kept row does not count towards "all ticked". If it did, the first toggle would have
    // found an unticked row and ticked instead of clearing. This second toggle ticks the bundle
    // again and still passes over the kept row.
    sheet.toggleAllFromHeader(0);
    EXPECT_TRUE(sheet.plan().apps[0].items[0].isSelected);
    EXPECT_FALSE(sheet.plan().apps[0].items[1].isSelected);

    PartialSuite some{
        PartialSuite::Kind::someParts, "Office", "Office Uninstaller", "/x.app", 2, 5};
    EXPECT_EQ(UninstallReviewSheet::partialSuiteText(some),
              "You picked 2 of 5 apps in Office. Removing only some of them can stop its own "
              "uninstaller from removing the rest.");
    some.kind = PartialSuite::Kind::uninstallerRemoved;
    EXPECT_EQ(UninstallReviewSheet::partialSuiteText(some).rfind(
                  "Office Uninstaller is the uninstaller that came with Office.", 0),
              0U);
    // Three names take a comma before "and", while two are joined by "and" alone, as in "Firefox
    // and Zed" above.
    EXPECT_EQ(joinedForSentence({"A", "B", "C"}), "A, B, and C");
}
