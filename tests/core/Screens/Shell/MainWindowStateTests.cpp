/*
 * Drives the window's view state against a real store whose scans, clock and disk access are
 * faked, and checks the titles, accessories, bodies and subtitles it hands to the screen. A test
 * sets up saved records, defaults or access, builds a window, then moves the store by choosing
 * tabs, requesting scans or pushing scan events. The window is asked afresh after a change, so the
 * checks read its answers and not stored copies. The selected tab, overview page and scan queue
 * belong to the store, while the shortcut and search text belong to the window. The last two tests
 * take the header's timeline alone or feed its date into the window, moving time with the
 * fixture's actor.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/MainWindowState.hpp"
#include "core/Screens/Shell/PageHeaderTimeline.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Theme/SystemSymbols.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using Tab = VorloStore::Tab;
using Shortcut = MainWindowState::ToolShortcut;
using Accessory = MainWindowState::Accessory;
using testing::StoreFixture;

// Adds a window and a scripted cache scan to the store fixture. Tests set saved records and the
// faked access before the first makeWindow, because that call also creates the store.
class MainWindowStateTest : public StoreFixture {
  protected:
    // Builds a window on the fixture's store, creating the store on the first call only. A second
    // call replaces the window but keeps the store with its rows, queue and selected tab, so a
    // test can look at the same state through other sources. The reference returned earlier is
    // dead after that, because the old window is destroyed.
    MainWindowState& makeWindow(WindowSources sources = {}) {
        if (!store) {
            makeStore();
        }
        window = std::make_unique<MainWindowState>(*store, *defaults, std::move(sources));
        // The sidebar's figures are the storage map's, which splits a disk.
        window->setDiskFigures(500'000'000'000, 100'000'000'000);
        return *window;
    }

    // Runs a full scan that finds one cache row of each given size and level.
    void scanCaches(const std::vector<std::pair<std::int64_t, SafetyLevel>>& rows) {
        // The scan has to be started first: the fake streams used below are the newest ones, taken
        // with back(), and they must belong to this scan.
        auto scan = start(store->scanAll());
        int n = 0;
        for (const auto& [size, level] : rows) {
            // The counter gives each row its own path, App0, App1 and so on, so that two rows of
            // the same size and level stay separate.
            auto row = cacheRow("Library/Caches/com.example.App" + std::to_string(n++), level);
            // A row is announced first and gets its size in a second event that names it by path,
            // so the two must be pushed in this order.
            fake.general.back().push(CacheScanEvent::found(row));
            fake.general.back().push(
                CacheScanEvent::sizeResolved(row.standardizedPaths().front(), size, {}));
        }
        fake.projects.back().finish();
        fake.general.back().finish();
        actor.runUntilIdle();
        // The developer stream is ended in a second round, once the actor has worked through the
        // end of the other two. It reports no rows, which leaves Developer Tools with 0 bytes.
        fake.developer.back().finish();
        actor.runUntilIdle();
        advance(1s);
        // A failed assertion here leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(scan.isFinished());
    }

    // Flattens the entries to their titles and adds a star to a selected one, so one comparison
    // covers order, wording and selection. Section labels are entries too and take up an index:
    // "Cleanup" is 2, which puts "Developer Tools" at 6.
    std::vector<std::string> titles(const std::vector<MainWindowState::SidebarEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries) {
            result.push_back(entry.title + (entry.isSelected ? "*" : ""));
        }
        return result;
    }

    // Being a member of the derived class, it is destroyed before the members of the base fixture,
    // among them the store it was built on.
    std::unique_ptr<MainWindowState> window;
};

TEST_F(MainWindowStateTest, SidebarListsTabsAndShortcutsAndMarksTheShortcutInPlaceOfItsTab) {
    auto& w = makeWindow();
    EXPECT_EQ(titles(w.sidebarEntries()),
              (std::vector<std::string>{"Zed Uder*", "Storage Analyzer", "Cleanup", "App Caches",
                                        "Browser Caches", "Protection", "Developer Tools",
                                        "Privacy Cleaner", "Files and apps", "Large Files",
                                        "App Uninstaller", "Duplicate File Finder"}));
    EXPECT_EQ(titles(w.sidebarFooterEntries()),
              (std::vector<std::string>{"RAM Booster", "Settings"}));

    // Starts from the other overview page, so that finding the summary afterwards shows that the
    // shortcut switched it.
    store->setOverviewPage(OverviewPage::everythingElse);
    w.chooseShortcut(Shortcut::storage);
    EXPECT_EQ(store->overviewPage(), OverviewPage::summary);
    EXPECT_EQ(titles(w.sidebarEntries())[0], "Zed Uder");
    EXPECT_EQ(titles(w.sidebarEntries())[1], "Storage Analyzer*");
    EXPECT_EQ(w.tabTitle(Tab::overview), "Storage Analyzer");
    EXPECT_TRUE(w.tabBody().storageFirst);
    // The shortcut and the plain row lead to the same tab, so only the cleared shortcut moves the
    // mark back to the first row.
    w.chooseTab(Tab::overview);
    EXPECT_EQ(titles(w.sidebarEntries())[0], "Zed Uder*");
    EXPECT_FALSE(w.toolShortcut());

    // Another tab row leaves the overview's page as it is.
    store->setOverviewPage(OverviewPage::everythingElse);
    w.chooseTab(Tab::devTools);
    EXPECT_EQ(store->overviewPage(), OverviewPage::everythingElse);

    // The memory row is marked together with the selected tab.
    w.setShowsRAMTools(true);
    EXPECT_EQ(titles(w.sidebarFooterEntries())[0], "RAM Booster*");
    EXPECT_EQ(titles(w.sidebarEntries())[6], "Developer Tools*");
}

TEST_F(MainWindowStateTest, EverySidebarSymbolHasAGlyphOutlinedAndFilled) {
    auto& w = makeWindow();
    auto entries = w.sidebarEntries();
    for (const auto& entry : w.sidebarFooterEntries()) {
        entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        // Labels are passed over, so their systemImage is not looked up. For the other entries
        // both the plain name and the name with ".fill" must be known to the glyph table; a new
        // row needs both.
        if (entry.kind == MainWindowState::SidebarEntry::Kind::sectionLabel) {
            continue;
        }
        EXPECT_TRUE(SystemSymbols::materialGlyph(entry.systemImage)) << entry.systemImage;
        EXPECT_TRUE(SystemSymbols::materialGlyph(entry.systemImage + ".fill"))
            << entry.systemImage << ".fill";
    }
}

TEST_F(MainWindowStateTest, ShortcutModesLastWhileTheirTabIsShown) {
    auto& w = makeWindow();
    w.chooseShortcut(Shortcut::duplicates);
    w.setLargeFilesSearchQuery("movie");
    // Choosing the shortcut that is already active counts as entering it again, which is what
    // clears "movie".
    w.chooseShortcut(Shortcut::duplicates);
    // Entering the mode empties the search text every time.
    EXPECT_EQ(w.largeFilesSearchQuery(), "");
    EXPECT_EQ(w.tabTitle(Tab::largeFiles), "Duplicate File Finder");
    EXPECT_TRUE(w.tabBody().duplicatesOnly);

    // A change that lands on the shortcut's tab keeps it; any other ends it.
    store->setSelectedTab(Tab::largeFiles);
    w.selectedTabDidChange();
    EXPECT_EQ(w.toolShortcut(), Shortcut::duplicates);
    store->setSelectedTab(Tab::appCaches);
    w.selectedTabDidChange();
    EXPECT_FALSE(w.toolShortcut());
    EXPECT_EQ(w.tabTitle(Tab::largeFiles), "Large Files");

    // Choosing the plain row of the same tab ends the mode but keeps the text.
    w.chooseShortcut(Shortcut::duplicates);
    w.setLargeFilesSearchQuery("movie");
    w.chooseTab(Tab::largeFiles);
    EXPECT_FALSE(w.tabBody().duplicatesOnly);
    EXPECT_EQ(w.largeFilesSearchQuery(), "movie");

    // Privacy Cleaner offers App Caches; following it ends the mode.
    w.chooseShortcut(Shortcut::privacy);
    EXPECT_EQ(w.pageHeader({}).title, "Privacy Cleaner");
    EXPECT_TRUE(w.tabBody().offersAppCaches);
    w.openAppCachesFromPrivacy();
    EXPECT_EQ(store->selectedTab(), Tab::appCaches);
    EXPECT_FALSE(w.toolShortcut());
}

TEST_F(MainWindowStateTest, RowAccessoriesFollowScansRecordsAndFullDiskAccess) {
    // A record from an earlier launch stands in, dimmed, until this launch scans.
    ScanRecord earlier;
    earlier.completedAt = wallClock - 3600s;
    earlier.bytes = 2'500'000;
    earlier.count = 3;
    // Saved before the window and its store exist, as a record left by an earlier launch would be.
    ScanRecordStore(*defaults).save(earlier, OverviewCategory::appCaches);
    fake.fullDiskAccess = false;
    bool protectionScanning = false;
    // The lambda holds the flag by reference, so flipping it below changes what this same window
    // reports.
    auto& w = makeWindow({.isProtectionScanning = [&] { return protectionScanning; }});
    // Sizes use decimal units: 2'500'000 bytes read as "2.5 MB". The second argument is the
    // dimming.
    EXPECT_EQ(w.navAccessory(Tab::appCaches), Accessory::value("2.5 MB", true));
    EXPECT_EQ(w.navAccessory(Tab::browserCaches), Accessory::none());
    // Without access and without figures the review tabs show nothing.
    EXPECT_EQ(w.navAccessory(Tab::largeFiles), Accessory::none());
    EXPECT_EQ(w.navAccessory(Tab::uninstaller), Accessory::none());
    EXPECT_EQ(w.navAccessory(Tab::protection), Accessory::none());
    protectionScanning = true;
    EXPECT_EQ(w.navAccessory(Tab::protection), Accessory::progress());

    auto scan = start(store->scanAll());
    EXPECT_EQ(w.navAccessory(Tab::appCaches), Accessory::progress());
    EXPECT_EQ(w.navAccessory(Tab::devTools), Accessory::progress());
    // The unfinished scan is let go and stopped, and the actor drained, so that scanCaches below
    // drives a scan of its own and its result replaces the earlier record.
    scan = {};
    store->stopScans();
    actor.runUntilIdle();
    advance(1s);

    scanCaches({{1'200'000, SafetyLevel::safe}});
    // The live figure, no longer dimmed; Developer Tools found 0 bytes: nothing.
    EXPECT_EQ(w.navAccessory(Tab::appCaches), Accessory::value("1.2 MB", false));
    EXPECT_EQ(w.navAccessory(Tab::devTools), Accessory::none());
}

TEST_F(MainWindowStateTest, UninstallerRowSumsItsCategoriesAndDimsOnlyCountingOnes) {
    ScanRecord apps;
    apps.completedAt = wallClock - 60s;
    // One byte is enough: the row's figure comes from the categoryBytes source, and the record
    // only matters by being there.
    apps.bytes = 1;
    ScanRecordStore(*defaults).save(apps, OverviewCategory::apps);
    std::map<OverviewCategory, std::int64_t> bytes = {{OverviewCategory::apps, 3'000'000'000},
                                                      {OverviewCategory::leftovers, 400'000'000}};
    auto figures = [&](OverviewCategory category, std::int64_t, std::int64_t) {
        // A category missing from the map is inserted with 0, so emptying the map later makes the
        // sum 0 without building another window.
        return bytes[category];
    };
    fake.fullDiskAccess = true;
    auto& w = makeWindow({.categoryBytes = figures});
    // Both not scanned in this launch, one with a record: the figure dims.
    EXPECT_EQ(w.navAccessory(Tab::uninstaller), Accessory::value("3.4 GB", true));
    // Apps waiting while leftovers do not: about to change.
    store->requestScan({ScanStep::apps});
    EXPECT_EQ(w.navAccessory(Tab::uninstaller), Accessory::progress());

    // Without access the record is passed over and nothing dims.
    fake.fullDiskAccess = false;
    // This window shares the store made while access was granted, so the changed fake alone is not
    // relied on: the store is told as well. The sum stays 3.4 GB and only the dimming goes.
    auto& locked = makeWindow({.categoryBytes = figures});
    store->applyFullDiskAccess(false);
    EXPECT_EQ(locked.navAccessory(Tab::uninstaller), Accessory::value("3.4 GB", false));
    bytes = {};
    EXPECT_EQ(locked.navAccessory(Tab::uninstaller), Accessory::none());
}

TEST_F(MainWindowStateTest, BodiesKeepTheHeadersRoomAndShowPlaceholdersForLaterScreens) {
    fake.fullDiskAccess = false;
    auto& w = makeWindow();
    struct Case {
        Tab tab;
        MainWindowState::TabBody::Kind kind;
        double room;
        bool placeholder;
    };
    using Kind = MainWindowState::TabBody::Kind;
    // The room is 76 for the overview, App Caches and Developer Tools and 56 for the rest. Large
    // Files and the uninstaller are locked here because access is off; Large Files goes from 56 to
    // 76 once it is granted below. Developer Tools is the one row with a placeholder, as nothing
    // has been scanned.
    const std::vector<Case> cases = {
        {Tab::overview, Kind::overview, 76, false},
        {Tab::appCaches, Kind::appCaches, 76, false},
        {Tab::browserCaches, Kind::browserCaches, 56, false},
        {Tab::protection, Kind::protection, 56, false},
        {Tab::devTools, Kind::devTools, 76, true},
        {Tab::largeFiles, Kind::locked, 56, false},
        {Tab::uninstaller, Kind::locked, 56, false},
        {Tab::settings, Kind::settings, 56, false},
    };
    for (const auto& c : cases) {
        w.chooseTab(c.tab);
        const auto body = w.tabBody();
        EXPECT_EQ(body.kind, c.kind) << rawValue(c.tab);
        EXPECT_EQ(body.headerRoom, c.room) << rawValue(c.tab);
        EXPECT_EQ(body.placeholder.has_value(), c.placeholder) << rawValue(c.tab);
    }
    store->applyFullDiskAccess(true);
    w.chooseTab(Tab::largeFiles);
    EXPECT_EQ(w.tabBody().kind, Kind::largeFiles);
    EXPECT_EQ(w.tabBody().headerRoom, 76);
    EXPECT_EQ(w.tabBody().placeholder->title, "Large files not scanned yet");
    EXPECT_EQ(w.tabSurface(), MainWindowState::Surface::fileCleanup);

    w.chooseTab(Tab::overview);
    store->setOverviewPage(OverviewPage::everythingElse);
    // The body follows the store's overview page, not just the tab: the same tab now gives another
    // kind and the smaller room.
    EXPECT_EQ(w.tabBody().kind, Kind::everythingElse);
    EXPECT_EQ(w.tabBody().headerRoom, 56);
}

TEST_F(MainWindowStateTest, OverviewSubtitleNamesTheRunningStepOrTheNewestRecordsAge) {
    auto& w = makeWindow();
    EXPECT_EQ(w.overviewPageSubtitle(wallClock), std::nullopt);
    scanCaches({{5000, SafetyLevel::safe}});
    // The time is passed in, so an age is tested by handing over a later moment, without moving
    // the clock.
    EXPECT_EQ(w.pageHeader(wallClock + 5min).subtitle, "Scanned 5m ago");
    EXPECT_EQ(w.pageHeader(wallClock + 3h).subtitle, "Scanned 3h ago");

    auto scan = start(store->scanAll());
    EXPECT_EQ(w.overviewPageSubtitle(wallClock), "Scanning App Caches and Developer Tools…");
    // A queue step running names that step, even during a full scan.
    store->requestScan({ScanStep::cachesAndDevTools});
    actor.runUntilIdle();
    // Both readings give the same text, so this assertion is what shows that the second one is
    // taken with a queue step active.
    ASSERT_EQ(store->scanQueue().active, ScanStep::cachesAndDevTools);
    EXPECT_EQ(w.overviewPageSubtitle(wallClock), "Scanning App Caches and Developer Tools…");
    store->stopScans();
    actor.runUntilIdle();
}

TEST_F(MainWindowStateTest, AppCachesLineCountsRowsUnderTheEffectiveFilter) {
    auto& w = makeWindow();
    w.chooseTab(Tab::appCaches);
    // No rows yet: a count of 0.
    EXPECT_EQ(w.pageHeader(wallClock).subtitle, "0 items · 0 bytes recoverable");
    // Three sizes that add up differently for each choice of rows: 1 KB is the safe row alone, 2
    // KB the medium one, 3 KB both. Counting the unknown row as well would give 7 KB.
    scanCaches(
        {{1000, SafetyLevel::safe}, {2000, SafetyLevel::medium}, {4000, SafetyLevel::unknown}});
    struct Case {
        std::optional<std::string> stored;
        std::string line;
    };
    // The case without a stored filter has to come first, because the loop writes to the same
    // defaults and a value stays there for the cases after it.
    const std::vector<Case> cases = {
        {std::nullopt, "1 item · 1 KB recoverable"},  // default "safe"
        {"checkFirst", "1 item · 2 KB recoverable"},
        {"all", "2 items · 3 KB recoverable"},
        // Any other text counts as all; "Not Sure" rows never count.
        {"bogus", "2 items · 3 KB recoverable"},
    };
    for (const auto& c : cases) {
        if (c.stored) {
            defaults->setString("filter.appCaches", *c.stored);
        }
        EXPECT_EQ(w.selectedPageSubtitle(wallClock), c.line) << c.stored.value_or("(none)");
    }
    // Rows a running safe cleanup has hidden drop out under a narrowed filter.
    defaults->setString("filter.appCaches", "safe");
    // The new window finds the scanned rows and the selected App Caches tab in the shared store.
    // With its source calling every row removed, the one safe row of 1 KB drops to none.
    auto& hiding = makeWindow(
        {.isVisuallyRemovedBySafeCleanup = [](const std::vector<std::string>&) { return true; }});
    EXPECT_EQ(hiding.selectedPageSubtitle(wallClock), "0 items · 0 bytes recoverable");
}

TEST_F(MainWindowStateTest, LastScanLineAndPlaceholderSubtitlesOfTheWaitingTabs) {
    fake.fullDiskAccess = true;
    std::optional<std::chrono::system_clock::time_point> restored = wallClock - 3h;
    // The source reads the local variable by reference, so the reset further down takes the
    // restored scan away from this same window.
    auto& w = makeWindow(
        {.oldestLastScanSavedAt = [&](const std::vector<LastScanSection>&) { return restored; }});
    w.chooseTab(Tab::appCaches);
    EXPECT_EQ(w.selectedPageSubtitle(wallClock), "From the last scan, 3h ago");
    // The App Caches step is among those requested, which adds the second half of the line while
    // the age stays.
    store->requestScan({ScanStep::largeFiles, ScanStep::cachesAndDevTools});
    EXPECT_EQ(w.selectedPageSubtitle(wallClock), "From the last scan, 3h ago · Checking again…");
    store->stopScans();
    actor.runUntilIdle();
    restored.reset();

    w.chooseTab(Tab::devTools);
    EXPECT_EQ(w.selectedPageSubtitle(wallClock), "Not scanned yet");
    w.chooseTab(Tab::largeFiles);
    EXPECT_EQ(w.selectedPageSubtitle(wallClock), "Not scanned yet");
    // Losing access removes the line instead of showing "Not scanned yet", since both tabs are
    // locked then.
    store->applyFullDiskAccess(false);
    EXPECT_EQ(w.selectedPageSubtitle(wallClock), std::nullopt);
    w.chooseTab(Tab::uninstaller);
    EXPECT_EQ(w.selectedPageSubtitle(wallClock), std::nullopt);
    for (Tab tab : {Tab::browserCaches, Tab::protection, Tab::settings}) {
        w.chooseTab(tab);
        EXPECT_EQ(w.pageHeader(wallClock).subtitle, std::nullopt);
        EXPECT_EQ(w.pageHeader(wallClock).timing, std::nullopt);
    }
}

TEST_F(MainWindowStateTest, TimingIdentityIsTheTimedStepSharedByAppCachesAndDeveloperTools) {
    auto& w = makeWindow();
    w.chooseTab(Tab::appCaches);
    const auto caches = w.scanTiming();
    w.chooseTab(Tab::devTools);
    // Guards the dereferences below, as either timing could be empty.
    ASSERT_TRUE(caches && w.scanTiming());
    // One scan step covers both tabs, so moving between them must not look like a different scan
    // to the header, which starts afresh on a new identity.
    EXPECT_EQ(caches->identity, w.scanTiming()->identity);
    EXPECT_FALSE(w.scanTiming()->isComplete);
    scanCaches({{1000, SafetyLevel::safe}});
    EXPECT_TRUE(w.scanTiming()->isComplete);
    w.chooseTab(Tab::overview);
    EXPECT_EQ(w.scanTiming()->identity, "overview-scan-timing");
}

TEST_F(MainWindowStateTest, HeaderDateMovesEveryThirtySecondsAndTimingTicksEverySecond) {
    auto& w = makeWindow();
    scanCaches({{1000, SafetyLevel::safe}});
    // The base time stays put and the actor's clock is added to it, so advance moves the
    // timeline's date and its timers together.
    auto now = [this] { return wallClock + actor.now(); };
    int ticks = 0;
    PageHeaderTimeline timeline(actor, now, [&] { ++ticks; });
    const auto first = timeline.date();
    advance(29s);
    EXPECT_EQ(timeline.date(), first);
    EXPECT_EQ(w.pageHeader(timeline.date()).subtitle, "Scanned just now");
    advance(1s);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(w.pageHeader(timeline.date()).subtitle, "Scanned 30s ago");

    // A measured scan ticks each second; a new identity starts afresh.
    timeline.setTiming(MainWindowState::Timing{"cachesAndDevTools", true, false});
    advance(3s);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(timeline.timingText(), "0:03 elapsed");
    timeline.setTiming(MainWindowState::Timing{"largeFiles", false, true});
    EXPECT_EQ(timeline.timingText(), "100% complete");
    // A finished scan needs no ticking by the second. Only 8 seconds have passed since the last
    // move of the date, so the thirty-second tick does not fall into this span and the count stays
    // 4.
    advance(5s);
    EXPECT_EQ(ticks, 4);
    timeline.setTiming(std::nullopt);
    EXPECT_EQ(timeline.timingText(), "");
}

// Only the end of a scan the label saw running is worth telling: not its
// start, not a label that appears already done, not a change of tab.
TEST_F(MainWindowStateTest, HeaderTimingTellsTheEndOfAScanItSawRunning) {
    auto now = [this] { return wallClock + actor.now(); };
    PageHeaderTimeline timeline(actor, now, [] {});
    using Timing = MainWindowState::Timing;
    // The steps go through one timeline in order, each judged against the one before. True is
    // expected only where the same identity goes from running to complete. In the last step but
    // one a running "largeFiles" is followed by a complete "cachesAndDevTools", which is another
    // identity and so not an end.
    const std::vector<std::pair<std::optional<Timing>, bool>> steps = {
        {Timing{"largeFiles", false, true}, false},         // appears done
        {Timing{"largeFiles", true, false}, false},         // starts
        {Timing{"largeFiles", true, false}, false},         // still runs
        {Timing{"largeFiles", false, true}, true},          // ends
        {Timing{"largeFiles", false, true}, false},         // told once
        {Timing{"largeFiles", true, false}, false},         // runs again
        {Timing{"cachesAndDevTools", false, true}, false},  // another tab
        {std::nullopt, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(timeline.setTiming(steps[i].first), steps[i].second) << "step " << i;
    }
}

}  // namespace
}  // namespace vorlo
