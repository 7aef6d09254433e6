/*
 * Checks what the app shows and offers when it lacks full disk access. The gates are worked out
 * from the store's access state and selected tab, so the tests change the store and ask again
 * instead of pressing anything. Opening the explaining sheet goes through the store too, where a
 * subscription counts the changes. The settings link is tested apart, with its opener and its
 * availability replaced for the length of the test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Screens/ScreensStoreFixture.hpp"
#include "core/Screens/Shell/FullDiskAccessGates.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"

using namespace vorlo;
using Tab = VorloStore::Tab;
using Feature = LockedFeatureView::Feature;

namespace {

class AccessGates : public vorlo::testing::ScreensStoreFixture {};

TEST_F(AccessGates, WithoutAccessOnlyLargeFilesAndTheUninstallerAreLockedAndTheNoticeShows) {
    struct Case {
        Tab tab;
        std::optional<Feature> locked;
    };
    const Case cases[] = {
        {Tab::overview, std::nullopt},
        {Tab::appCaches, std::nullopt},
        {Tab::browserCaches, std::nullopt},
        {Tab::protection, std::nullopt},
        {Tab::devTools, std::nullopt},
        {Tab::largeFiles, Feature::largeFiles},
        {Tab::uninstaller, Feature::uninstaller},
        {Tab::settings, std::nullopt},
    };
    // Set before makeStore(), so the store starts without access.
    fake.fullDiskAccess = false;
    makeStore();
    EXPECT_TRUE(LimitedScanNotice::isShown(*store));
    for (const Case& c : cases) {
        store->setSelectedTab(c.tab);
        EXPECT_EQ(LockedFeatureView::shown(*store), c.locked) << static_cast<int>(c.tab);
    }
    // A grant replaces every gate with the real screen, with no action of its own.
    store->applyFullDiskAccess(true);
    // The same tabs are walked again after the grant, now expecting no gate on any of them, the
    // two locked ones included.
    EXPECT_FALSE(LimitedScanNotice::isShown(*store));
    for (const Case& c : cases) {
        store->setSelectedTab(c.tab);
        EXPECT_EQ(LockedFeatureView::shown(*store), std::nullopt);
    }
    EXPECT_EQ(LockedFeatureView::symbol(Feature::largeFiles), "doc.viewfinder");
    EXPECT_EQ(LockedFeatureView::title(Feature::uninstaller), "The uninstaller needs full access");
}

TEST_F(AccessGates, UsingAGateOpensTheSheetOnceAndAgainChangesNothing) {
    fake.fullDiskAccess = false;
    makeStore();
    int changes = 0;
    auto token = store->subscribe([&changes] { ++changes; });
    openLookDeeper(*store);
    actor.runUntilIdle();
    EXPECT_TRUE(store->isLookDeeperPresented());
    // At least one change is asked for, not an exact number. The count reached here is the
    // baseline, and the second opening must not add to it.
    EXPECT_GE(changes, 1);
    const int afterFirst = changes;
    openLookDeeper(*store);
    actor.runUntilIdle();
    EXPECT_TRUE(store->isLookDeeperPresented());
    EXPECT_EQ(changes, afterFirst);
}

TEST(FullDiskAccessSettingsTest, TheLinkGoesToTheOpenerOnlyWhereTheDesktopHasTheSettings) {
    std::vector<std::string> opened;
    FullDiskAccessSettings::setURLOpenerForTesting(
        [&](const std::string& url) { opened.push_back(url); });
    // This desktop has no such permission: nothing is handed over.
    EXPECT_FALSE(FullDiskAccessSettings::isOffered());
    FullDiskAccessSettings::open();
    EXPECT_TRUE(opened.empty());
    FullDiskAccessSettings::setOfferedForTesting(true);
    FullDiskAccessSettings::open();
    // Both overrides are static, so they would outlast this test, and the opener holds a reference
    // to the local vector. They are taken back before the check, and opened still has the one URL
    // from the second open() call.
    FullDiskAccessSettings::setURLOpenerForTesting({});
    FullDiskAccessSettings::setOfferedForTesting(std::nullopt);
    EXPECT_EQ(opened,
              std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"});
}

}  // namespace
