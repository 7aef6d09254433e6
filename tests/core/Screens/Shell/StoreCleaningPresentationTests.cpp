/*
 * Follows one deletion sheet through the fixture's store, the presentation that watches it and the
 * window's presentations. The request starts in the store and reaches the window once the actor
 * has run. Dismissal takes the opposite path, from the window back to the store.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/MainWindowPresentations.hpp"
#include "core/Screens/Shell/StoreCleaningPresentation.hpp"
#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/Store/StoreFixture.hpp"

namespace vorlo {
namespace {

using Sheet = MainWindowPresentations::Sheet;

class StoreCleaningPresentationTest : public testing::StoreFixture {};

TEST_F(StoreCleaningPresentationTest,
       TheWindowPresentsTheStoresDeletionSheetAndClosesItThroughTheStore) {
    makeStore();
    StoreCleaningPresentation cleaning(*store);
    DiskSummaryStore disk(
        [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{10, 5});
        },
        DiskSummaryStore::Environment{&actor, [](std::function<void()> work) { work(); }});
    MainWindowPresentations presentations(*store, cleaning, disk, *defaults, actor);
    int notified = 0;
    auto token = cleaning.subscribe([&] { ++notified; });

    store->presentDeletionSheet();
    actor.runUntilIdle();
    // Compared with zero rather than an exact count, so extra notifications don't fail the test.
    EXPECT_GT(notified, 0);
    EXPECT_TRUE(cleaning.presentation().showDeletionSheet);
    EXPECT_EQ(presentations.sheets(false), std::vector<Sheet>{Sheet::deletion});
    EXPECT_FALSE(cleaning.presentation().isDeleting);
    EXPECT_TRUE(presentations.isLayoutEnabled());

    // Closing the sheet without its buttons clears the store's value.
    presentations.dismissSheet(Sheet::deletion);
    // No actor run comes between the dismissal and this check, so the value must be cleared by the
    // time dismissSheet returns.
    EXPECT_FALSE(store->showDeletionSheet());
    EXPECT_TRUE(presentations.sheets(false).empty());
    EXPECT_TRUE(presentations.alerts().empty());
}

}  // namespace
}  // namespace vorlo
