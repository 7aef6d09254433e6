/*
 * Checks how the buttons in a page header follow from the tab and a set of inputs.
 * PageHeaderActionBar::make is called anew for each situation and returns a bar whose primary and
 * secondary buttons carry their own title, flags and command. Inputs that a case doesn't name keep
 * their defaults, so what is written out is what the case is about.
 */
#include <gtest/gtest.h>

#include "core/Screens/Lists/PageHeaderActionBar.hpp"

namespace vorlo {
namespace {

using Tab = VorloStore::Tab;

TEST(PageHeaderActionBar, TabsWithoutActionsAndWithoutFullDiskAccessShowNothing) {
    for (Tab tab : {Tab::browserCaches, Tab::protection, Tab::settings}) {
        EXPECT_FALSE(PageHeaderActionBar::make(tab, {}).isShown());
    }
    const PageHeaderInputs noAccess{.hasFullDiskAccess = false};
    EXPECT_FALSE(PageHeaderActionBar::make(Tab::largeFiles, noAccess).isShown());
    EXPECT_FALSE(PageHeaderActionBar::make(Tab::uninstaller, noAccess).isShown());
    // App Caches keeps its bar without access because it has the look-deeper offer to show; the
    // two tabs above have nothing left and lose the bar.
    const auto caches = PageHeaderActionBar::make(Tab::appCaches, noAccess);
    EXPECT_TRUE(caches.isShown());
    EXPECT_TRUE(caches.showsLookDeeper);
}

TEST(PageHeaderActionBar, CleanSelectedCarriesTheSelectedSizeOnlyWithASelection) {
    auto none = PageHeaderActionBar::make(Tab::appCaches, {});
    EXPECT_EQ(none.primary->title, "Clean Selected");
    EXPECT_TRUE(none.primary->isDisabled);
    EXPECT_FALSE(none.primary->suffixBytes);
    EXPECT_EQ(none.primary->accessibilityTitle(), "Clean Selected");

    // The byte count goes into suffixBytes, and the accessibility title spells it out in decimal
    // units: 3'000'000 becomes "3 MB selected".
    auto some = PageHeaderActionBar::make(Tab::appCaches,
                                          {.selectedCount = 2, .selectedTotalBytes = 3'000'000});
    EXPECT_FALSE(some.primary->isDisabled);
    EXPECT_EQ(some.primary->suffixBytes, 3'000'000);
    EXPECT_EQ(some.primary->command, PageHeaderCommand::presentDeletionSheet);
    EXPECT_EQ(some.primary->accessibilityTitle(), "Clean Selected, 3 MB selected");
    // A running deletion disables the button even though two items are selected, so a selection
    // alone is not enough to enable it.
    auto deleting = PageHeaderActionBar::make(
        Tab::appCaches, {.isDeleting = true, .selectedCount = 2, .selectedTotalBytes = 1});
    EXPECT_TRUE(deleting.primary->isDisabled);
}

TEST(PageHeaderActionBar, TheCacheScanButtonFollowsQueueAndPhase) {
    struct Case {
        PageHeaderInputs inputs;
        std::string title;
        bool busy;
    };
    ScanQueueState queued;
    // The step is pending and no step is set as active, which is what separates "Up next..." from
    // "Scanning...".
    queued.pending = {ScanStep::cachesAndDevTools};
    const std::vector<Case> cases = {
        {{}, "Scan", false},
        {{.scanQueue = queued}, "Up next...", true},
        {{.scanPhase = VorloStore::ScanPhase::scanning}, "Scanning...", true},
        {{.scanPhase = VorloStore::ScanPhase::cancelling}, "Cancelling...", true},
    };
    for (const auto& c : cases) {
        const auto bar = PageHeaderActionBar::make(Tab::devTools, c.inputs);
        EXPECT_EQ(bar.secondary->title, c.title);
        EXPECT_EQ(bar.secondary->isBusy, c.busy);
        // Busy and disabled go together in these cases, so a scan that is queued, running or being
        // cancelled can't be asked for again from here.
        EXPECT_EQ(bar.secondary->isDisabled, c.busy);
        // The command stays the same while the button is disabled; the state changes its look, not
        // what it stands for.
        EXPECT_EQ(bar.secondary->command, PageHeaderCommand::scanCachesAndDevTools);
    }
}

TEST(PageHeaderActionBar, OverviewScanReadsScanningStopOrScanEverything) {
    // The active step decides, not the pending one: while caches are scanned the button reads
    // "Scanning..." and can't be pressed, though its help text already speaks of stopping.
    ScanQueueState cachesOnly;
    cachesOnly.active = ScanStep::cachesAndDevTools;
    cachesOnly.pending = {ScanStep::everythingElse};
    auto bar = PageHeaderActionBar::make(Tab::overview, {.scanQueue = cachesOnly});
    EXPECT_EQ(bar.secondary->title, "Scanning...");
    EXPECT_TRUE(bar.secondary->isDisabled);
    EXPECT_EQ(bar.secondary->help, "Stop scanning");

    ScanQueueState largeFiles;
    // With large files as the active step the same button becomes an enabled Stop with a different
    // command.
    largeFiles.active = ScanStep::largeFiles;
    bar = PageHeaderActionBar::make(Tab::overview, {.scanQueue = largeFiles});
    EXPECT_EQ(bar.secondary->title, "Stop");
    EXPECT_EQ(bar.secondary->systemImage, "stop.fill");
    EXPECT_FALSE(bar.secondary->isDisabled);
    EXPECT_EQ(bar.secondary->command, PageHeaderCommand::stopScans);

    bar = PageHeaderActionBar::make(Tab::overview,
                                    {.appCachesSettled = true, .devToolsSettled = true});
    EXPECT_EQ(bar.secondary->title, "Scan Everything");
    EXPECT_EQ(bar.primary->title, "Clean Safe Items");
    EXPECT_TRUE(bar.primary->isDisabled);  // nothing safe to clean
    EXPECT_EQ(bar.primary->help,
              "Move every Safe item in App Caches and Developer Tools to the Trash");
}

}  // namespace
}  // namespace vorlo
