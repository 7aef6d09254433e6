#include <gtest/gtest.h>

#include "core/Screens/Uninstaller/LeftoverReviewSheet.hpp"

// The leftover reviews: the footer follows the sheet's copy, confirming hands
// back every item with its tick, and the two kinds of review differ only in
// how they read.

using namespace vorlo;

namespace {

UninstallItem leftover(const std::string& path, std::int64_t size, MatchReason reason) {
    UninstallItem item;
    item.path = path;
    item.sizeBytes = size;
    item.matchReason = reason;
    item.isSelected = true;
    return item;
}

std::vector<UninstallItem> threeLeftovers() {
    return {leftover("/h/Library/Caches/com.gone.Writer", 3'000'000, MatchReason::bundleID),
            leftover("/h/Library/Application Support/Writer", 2'000'000, MatchReason::appName),
            leftover("/h/.writer", 1'000'000, MatchReason::dotFolderCatalog)};
}

}  // namespace

TEST(LeftoverReviewSheet, FooterFollowsTheTicksAndConfirmHandsBackEveryItem) {
    LeftoverReviewSheet sheet(LeftoverReviewSheet::orphans(), threeLeftovers());
    EXPECT_EQ(sheet.confirmTitle(), "Move 3 to Trash");
    EXPECT_EQ(sheet.sizeLine(), "Moving 6 MB to Trash");

    // Unticking one lowers the count and the size by that item alone.
    sheet.setItemSelected("/h/Library/Application Support/Writer", false);
    EXPECT_EQ(sheet.confirmTitle(), "Move 2 to Trash");
    EXPECT_EQ(sheet.selectedBytes(), 4'000'000);
    EXPECT_TRUE(sheet.canConfirm());

    // The store's plan gets all three back, one of them unticked.
    OrphanCleanupPlan published{threeLeftovers()};
    const auto reviewed = sheet.reviewed(published);
    ASSERT_EQ(reviewed.items.size(), 3U);
    EXPECT_TRUE(reviewed.items[0].isSelected);
    EXPECT_FALSE(reviewed.items[1].isSelected);
    EXPECT_TRUE(reviewed.items[2].isSelected);
    EXPECT_EQ(reviewed.totalSelectedItems(), 2);

    // With nothing ticked the footer reads zero and confirm is off.
    sheet.setItemSelected("/h/Library/Caches/com.gone.Writer", false);
    sheet.setItemSelected("/h/.writer", false);
    EXPECT_EQ(sheet.confirmTitle(), "Move 0 to Trash");
    EXPECT_EQ(sheet.sizeLine(), "Moving 0 bytes to Trash");
    EXPECT_FALSE(sheet.canConfirm());
}

TEST(LeftoverReviewSheet, OrphanAndRemovedAppReviewsReadApart) {
    const auto items = threeLeftovers();
    const LeftoverReviewSheet orphans(LeftoverReviewSheet::orphans(), items);
    EXPECT_EQ(orphans.presentation().title, "Remove leftovers from removed apps?");
    EXPECT_EQ(orphans.presentation().cancelTitle, "Cancel");
    EXPECT_FALSE(orphans.presentation().showsAppIcon);
    EXPECT_EQ(orphans.evidenceNote(items[0]), "Matched by bundle identifier");
    EXPECT_EQ(orphans.evidenceNote(items[1]), "Matched by name, check this belongs to the app");

    RemovedAppLeftoverPlan plan;
    plan.app.name = "Writer";
    plan.items = items;
    const auto withoutBundle = LeftoverReviewSheet::removedApp(plan);
    EXPECT_EQ(withoutBundle.title, "Writer left files behind");
    EXPECT_EQ(withoutBundle.explanation.rfind("Writer was removed, but these files", 0), 0U);
    // Said in this desktop's words.
    EXPECT_NE(withoutBundle.explanation.find("still on this computer"), std::string::npos)
        << withoutBundle.explanation;
    EXPECT_EQ(withoutBundle.cancelTitle, "Keep Files");
    EXPECT_TRUE(withoutBundle.showsAppIcon);
    // No bundle in the Trash: the generic application icon.
    EXPECT_EQ(withoutBundle.iconBundlePath, "");
    EXPECT_EQ(withoutBundle.minimumHeight, 460);
    const LeftoverReviewSheet removed(withoutBundle, items);
    EXPECT_EQ(removed.evidenceNote(items[0]), std::nullopt);

    plan.trashedBundleURL = "/h/.Trash/Writer.app";
    EXPECT_EQ(LeftoverReviewSheet::removedApp(plan).iconBundlePath, "/h/.Trash/Writer.app");
    // The reviewed copy keeps the plan's app and Trash place.
    auto edited = LeftoverReviewSheet(LeftoverReviewSheet::removedApp(plan), items);
    edited.setItemSelected(items[2].id(), false);
    const auto back = edited.reviewed(plan);
    EXPECT_EQ(back.app.name, "Writer");
    EXPECT_EQ(back.trashedBundleURL, plan.trashedBundleURL);
    EXPECT_EQ(back.totalSelectedItems(), 2);
}
