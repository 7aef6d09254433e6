#include <gtest/gtest.h>

#include <chrono>

#include "core/Screens/Uninstaller/AppGroupFan.hpp"
#include "core/Screens/Uninstaller/AppGroupSelection.hpp"
#include "core/Screens/Uninstaller/AppListRow.hpp"
#include "core/Screens/Uninstaller/AppTile.hpp"
#include "core/Screens/Uninstaller/UninstallViewState.hpp"
#include "core/Screens/Uninstaller/UninstallerFocusUndo.hpp"

// The App Uninstaller tab's derivations: search and focus, segments, the
// orders of apps and suites, sizes, activity, suite selection and the grid.

using namespace vorlo;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::system_clock;
const Clock::time_point now = Clock::from_time_t(1'750'000'000);

InstalledApp app(const std::string& name, std::int64_t size,
                 const std::string& folder = "/Applications",
                 std::optional<std::string> bundleID = std::nullopt) {
    InstalledApp a;
    a.name = name;
    a.bundleURL = folder + "/" + name + ".app";
    a.bundleSizeBytes = size;
    a.bundleID = std::move(bundleID);
    return a;
}

std::vector<std::string> names(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> out;
    for (const auto& a : apps) {
        out.push_back(a.name);
    }
    return out;
}

std::vector<std::string> entryNames(const std::vector<AppListEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        out.push_back(e.isGroup() ? "[" + e.sortName() + "]" : e.sortName());
    }
    return out;
}

AppSuiteGroup suite(const std::string& folder, const std::vector<InstalledApp>& members,
                    std::optional<std::string> uninstallerID = std::nullopt) {
    AppSuiteGroup group;
    group.id = folder;
    group.name = folder.substr(folder.rfind('/') + 1);
    for (const auto& m : members) {
        group.appIDs.push_back(m.id());
    }
    group.uninstallerID = std::move(uninstallerID);
    return group;
}

}  // namespace

TEST(UninstallSearch, FocusSuiteNamesAndTrimming) {
    const auto pages = app("Pages", 1, "/Applications", "com.apple.iWork.Pages");
    const auto pagesPro = app("Pages Pro", 2);
    const auto photoshop = app("Photoshop", 3, "/Applications/Adobe Suite");
    const auto bridge = app("Bridge", 4, "/Applications/Adobe Suite");
    const std::vector<InstalledApp> apps{pages, pagesPro, photoshop, bridge};
    const std::vector<AppSuiteGroup> groups{
        suite("/Applications/Adobe Suite", {photoshop, bridge})};
    const UninstallerFocus focus{pages.id(), "Pages"};

    struct Case {
        std::string query;
        std::optional<UninstallerFocus> focus;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // The focus shows only its app, not others with the name in theirs.
        {"Pages", focus, {"Pages"}},
        // One more character ends the focus: an ordinary search.
        {"Pages ", focus, {"Pages", "Pages Pro"}},
        {"  pAGES\t", std::nullopt, {"Pages", "Pages Pro"}},
        // The bundle identifier counts; so does the suite's name.
        {"iwork", std::nullopt, {"Pages"}},
        {"adobe", std::nullopt, {"Photoshop", "Bridge"}},
        {"   ", std::nullopt, {"Pages", "Pages Pro", "Photoshop", "Bridge"}},
        // A focus on an app that is not listed finds nothing.
        {"Gone", UninstallerFocus{"/Applications/Gone.app", "Gone"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(UninstallViewState::matchingApps(apps, c.query, c.focus, groups)),
                  c.expected)
            << "query '" << c.query << "'";
    }
}

TEST(UninstallSearch, SearchesForVorlo) {
    for (const char* yes : {"gl", "GL", "  Glim \n", "glimbrook"}) {
        EXPECT_TRUE(UninstallViewState::searchesForVorlo(yes)) << yes;
    }
    for (const char* no : {"g", "glimbrooks", "my glimbrook", "", "lim"}) {
        EXPECT_FALSE(UninstallViewState::searchesForVorlo(no)) << no;
    }
}

TEST(UninstallViewState, SegmentsAndControls) {
    UninstallerInputs in;
    {
        // A fresh install: only the loading content, no controls.
        UninstallViewState state(in, {});
        EXPECT_TRUE(state.isAwaitingFirstAppsScan());
        EXPECT_FALSE(state.showsControls());
        EXPECT_EQ(state.appsContent(), UninstallAppsContent::scanPlaceholder);
        EXPECT_FALSE(state.sectionCount(UninstallSection::installedApps).has_value());
    }
    in.hasCompletedInstalledAppsScan = true;
    {
        UninstallViewState state(in, {});
        EXPECT_TRUE(state.showsControls());
        EXPECT_FALSE(state.showsSectionTabs());
        EXPECT_EQ(state.appsContent(), UninstallAppsContent::noAppsFound);
    }
    // Restored leftovers alone bring the tab row, counting restored rows
    // that no live row replaced.
    UninstallItem restored;
    restored.path = "/home/u/Library/Caches/com.gone";
    UninstallItem live = restored;
    UninstallItem other;
    other.path = "/home/u/Library/Logs/com.gone";
    in.lastScanOrphanLeftovers = {restored, other};
    in.orphanLeftovers = {live};
    {
        UninstallViewState state(in, {});
        EXPECT_TRUE(state.showsSectionTabs());
        EXPECT_EQ(state.sectionCount(UninstallSection::leftovers), 2);
        EXPECT_FALSE(state.showsCommandLineToolsSegment());
    }
    // The tools segment stays while its scan runs on screen.
    in.section = UninstallSection::commandLineTools;
    in.isCommandLineToolsScanPending = true;
    {
        UninstallViewState state(in, {});
        EXPECT_TRUE(state.showsCommandLineToolsSegment());
        EXPECT_EQ(state.sectionCount(UninstallSection::commandLineTools), 0);
        EXPECT_FALSE(state.showsAppToolbar());
    }
    in.installedApps = {app("A", 1)};
    in.section = UninstallSection::installedApps;
    UninstallViewState state(in, {});
    EXPECT_EQ(state.sectionAccessibilityLabel(UninstallSection::installedApps),
              "Installed Apps, 1 item");
}

TEST(UninstallViewState, OrdersAppsAndSuites) {
    auto a = app("alpha", 100);
    auto b = app("Beta", 300);
    auto c = app("gamma", 100);
    auto s1 = app("Suite One", 50, "/Applications/Zed Suite");
    auto s2 = app("Suite Two", 500, "/Applications/Zed Suite");
    a.lastOpened = now - 24h * 7;
    s1.lastOpened = now - 24h * 7;
    s2.lastOpened = now - 24h;
    UninstallerInputs in;
    in.installedApps = {c, s1, a, s2, b};
    in.appSuiteGroups = {suite("/Applications/Zed Suite", {s1, s2})};
    in.hasCompletedInstalledAppsScan = true;

    struct Case {
        AppSortOption sort;
        bool measured;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // By name, case-insensitively; the suite by its folder's name.
        {AppSortOption::nameAZ, false, {"alpha", "Beta", "gamma", "[Zed Suite]"}},
        // A size order waits for every total: name order meanwhile.
        {AppSortOption::largest, false, {"alpha", "Beta", "gamma", "[Zed Suite]"}},
        // Equal sizes keep the store's order (gamma before alpha); the suite
        // counts its members' sum.
        {AppSortOption::largest, true, {"[Zed Suite]", "Beta", "gamma", "alpha"}},
        {AppSortOption::smallest, true, {"gamma", "alpha", "Beta", "[Zed Suite]"}},
        // The suite as its newest member (yesterday); never opened last, by name.
        {AppSortOption::recentlyUsed, false, {"[Zed Suite]", "alpha", "Beta", "gamma"}},
    };
    for (const auto& c : cases) {
        in.hasMeasuredAllRemovableTotals = c.measured;
        if (c.measured) {
            for (const auto& x : in.installedApps) {
                in.removableBytesByAppID[x.id()] = x.bundleSizeBytes;
            }
        } else {
            in.removableBytesByAppID.clear();
        }
        UninstallViewState state(in, {.selectedSort = c.sort});
        EXPECT_EQ(entryNames(state.filteredEntries()), c.expected) << rawValue(c.sort);
    }
    // Members are ordered too: largest first under a size order.
    in.hasMeasuredAllRemovableTotals = true;
    UninstallViewState largest(in, {.selectedSort = AppSortOption::largest});
    EXPECT_EQ(names(largest.filteredEntries().front().apps()),
              (std::vector<std::string>{"Suite Two", "Suite One"}));
    EXPECT_EQ(largest.activityLabel(largest.filteredEntries().front().apps(), now), std::nullopt);
    UninstallViewState recent(in, {.selectedSort = AppSortOption::recentlyUsed});
    EXPECT_EQ(recent.activityLabel(recent.filteredEntries().front().apps(), now),
              "Opened yesterday");
    EXPECT_EQ(recent.activityLabel(c, now), "Not opened");

    // A search lists members one by one; clearing it folds them again.
    UninstallViewState searching(in, {.appSearchQuery = "suite"});
    EXPECT_EQ(entryNames(searching.filteredEntries()),
              (std::vector<std::string>{"Suite One", "Suite Two"}));
}

TEST(UninstallViewState, RecentlyUsedIsOfferedOnlyWhenSomeAppHasAKnownLastUse) {
    auto a = app("alpha", 100);
    auto b = app("Beta", 300);
    UninstallerInputs in;
    in.installedApps = {b, a};
    in.hasCompletedInstalledAppsScan = true;
    // No app has one: no such order, and a stored choice of it reads by name
    // with no "Not opened" labels.
    UninstallViewState none(in, {.selectedSort = AppSortOption::recentlyUsed});
    EXPECT_FALSE(none.offersRecentlyUsed());
    EXPECT_EQ(none.offeredSorts(),
              (std::vector<AppSortOption>{AppSortOption::largest, AppSortOption::smallest,
                                          AppSortOption::nameAZ}));
    EXPECT_EQ(none.currentSort(), AppSortOption::nameAZ);
    EXPECT_EQ(entryNames(none.filteredEntries()), (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(none.activityLabel(a, now), std::nullopt);

    // One app has one: the order is back, and the other reads "Not opened".
    in.installedApps[0].lastOpened = now - 24h;
    UninstallViewState some(in, {.selectedSort = AppSortOption::recentlyUsed});
    EXPECT_EQ(some.offeredSorts().size(), allAppSortOptions.size());
    EXPECT_EQ(some.currentSort(), AppSortOption::recentlyUsed);
    EXPECT_EQ(entryNames(some.filteredEntries()), (std::vector<std::string>{"Beta", "alpha"}));
    EXPECT_EQ(some.activityLabel(a, now), "Not opened");
}

TEST(UninstallViewState, SizesFromTheLastScanAndWhileMeasuring) {
    auto live = app("Live", 1000);
    auto measuredZero = app("Empty", 0);
    auto restoredOnly = app("Restored", 700, "/Volumes/Disk/Applications");
    auto restoredAlsoLive = live;
    UninstallerInputs in;
    in.installedApps = {live, measuredZero};
    in.lastScanApps = {restoredAlsoLive, restoredOnly};
    in.lastScanRemovableBytesByAppPath = {{live.bundleURL, 5000}};
    UninstallViewState state(in, {});
    // The restored copy of a live app is listed once, as the live app.
    EXPECT_EQ(names(state.filteredApps()), (std::vector<std::string>{"Empty", "Live", "Restored"}));
    EXPECT_TRUE(state.isFromLastScan(restoredOnly));
    EXPECT_FALSE(state.isFromLastScan(live));
    // The last scan's figure, muted, until the live one is measured.
    EXPECT_EQ(state.displayedSize(live, false), (AppRowSize{5000, false, true}));
    EXPECT_EQ(state.displayedSize(restoredOnly, true), (AppRowSize{700, false, true}));
    EXPECT_EQ(state.displayedSize(measuredZero, false), (AppRowSize{0, true, false}));
    in.removableBytesByAppID = {{live.id(), 1200}, {measuredZero.id(), 0}};
    in.hasMeasuredAllRemovableTotals = true;
    UninstallViewState measured(in, {});
    EXPECT_EQ(measured.displayedSize(live, false), (AppRowSize{1200, false, false}));
    EXPECT_EQ(measured.displayedSize(measuredZero, false), (AppRowSize{0, false, false}));
    EXPECT_EQ(measured.displayedSize(std::vector<InstalledApp>{live, restoredOnly}),
              (AppRowSize{1900, false, true}));
    // Restored apps cannot be selected.
    EXPECT_EQ(measured.liveIDs({live, restoredOnly}), (std::vector<std::string>{live.id()}));
    EXPECT_EQ(measured.groupSelection({restoredOnly}), SelectAllTriState::none);
}

TEST(UninstallViewState, SuiteSelectionAndGrid) {
    std::vector<InstalledApp> apps;
    for (int i = 0; i < 9; ++i) {
        apps.push_back(app("App" + std::to_string(i), i));
    }
    UninstallerInputs in;
    in.installedApps = apps;
    in.selectedAppIDs = {apps[0].id()};
    UninstallViewState state(in, {});
    const auto rows = state.gridRows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[2].startIndex, 8U);
    EXPECT_EQ(rows[2].leadingPad(), 3);
    const std::vector<InstalledApp> two{apps[0], apps[1]};
    EXPECT_EQ(state.groupSelection(two), SelectAllTriState::mixed);
    EXPECT_EQ(state.groupSelectionChange(two).second, true);
    in.selectedAppIDs.insert(apps[1].id());
    UninstallViewState all(in, {});
    EXPECT_EQ(all.groupSelectionChange(two).second, false);
    EXPECT_EQ(AppGroupSelection::countLine(5, 0), "5 apps");
    EXPECT_EQ(AppGroupSelection::countLine(5, 2), "5 apps · 2 selected");
    // An id listed twice counts twice.
    EXPECT_EQ(AppGroupSelection::state({"a", "a"}, {"a"}), SelectAllTriState::all);
    EXPECT_EQ(AppGroupSelection::state({}, {"a"}), SelectAllTriState::none);
}

TEST(UninstallViewState, NoMatchAndTheAppItself) {
    UninstallerInputs in;
    in.installedApps = {app("Pages", 1)};
    EXPECT_EQ(UninstallViewState(in, {.appSearchQuery = "glim"}).appsContent(),
              UninstallAppsContent::vorloNotListed);
    EXPECT_EQ(UninstallViewState(in, {.appSearchQuery = "zzz"}).appsContent(),
              UninstallAppsContent::noMatch);
    EXPECT_EQ(UninstallViewState(in, {.appSearchQuery = "pag"}).appsContent(),
              UninstallAppsContent::apps);
}

TEST(AppGroupFan, LeadAndPlacements) {
    auto named = app("Studio", 200);
    auto big = app("Studio Uninstaller", 300);
    auto other = app("Helper", 250);
    auto small = app("Tool", 10);
    auto tie = app("Tie", 250);
    struct Case {
        std::vector<InstalledApp> apps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // Named like the suite leads; the uninstaller comes last whatever its size.
        {{small, big, other, named}, {"Studio", "Helper", "Tool", "Studio Uninstaller"}},
        // No name match: the largest that is not an uninstaller; equal sizes
        // keep their order.
        {{small, other, tie}, {"Helper", "Tie", "Tool"}},
        // Only uninstallers: their own order.
        {{big}, {"Studio Uninstaller"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(AppGroupFan::ordered(c.apps, "studio")), c.expected);
    }
    const auto three = AppGroupFan::placements(5, 100, false, false);
    ASSERT_EQ(three.size(), 3U);
    EXPECT_DOUBLE_EQ(three[0].degrees, 0);
    EXPECT_DOUBLE_EQ(three[1].degrees, -16);
    EXPECT_DOUBLE_EQ(three[2].offset, 28);
    const auto two = AppGroupFan::placements(2, 100, true, true);
    // Two apps lean half a step each way: 11.7 degrees and 0.3 of the side a step.
    EXPECT_NEAR(two[0].degrees, 5.85, 1e-9);
    EXPECT_NEAR(two[1].offset, -15, 1e-9);
}

TEST(AppRowTexts, LocationsAndLabels) {
    auto cask = app("Firefox", 1'000'000, "/Volumes/Disk/Applications");
    cask.homebrewCask = HomebrewCask{"firefox", "/opt/homebrew"};
    cask.volumeName = "Disk";
    EXPECT_EQ(AppListRow::locationLine(cask), "/Volumes/Disk/Applications · Installed by Homebrew");
    EXPECT_EQ(AppListRow::accessibilityLabel(cask, {0, true, false}, std::nullopt),
              "Firefox, calculating size, Installed by Homebrew");
    auto onDrive = cask;
    onDrive.homebrewCask.reset();
    EXPECT_EQ(AppListRow::locationLine(onDrive), "/Volumes/Disk/Applications · On Disk");
    EXPECT_EQ(AppListRow::locationLine(app("Plain", 1)), "/Applications");
    EXPECT_EQ(AppTile::help(onDrive, std::string("Not opened"), false),
              "Firefox, On Disk, Not opened");
    EXPECT_EQ(AppListRow::sizeText({5, true, false}), "…");
}

// A cancelled review of an outside request puts back the search and ticks it
// replaced, once, and only while the screen still shows what the request set.
TEST(UninstallerFocusUndoTest, ACancelPutsBackWhatTheRequestReplacedWhileNothingMoved) {
    const UninstallerFocus focus{"/Applications/Foo.app", "Foo", {"/Applications/Bar.app"}};
    const std::optional<UninstallerFocus> earlier =
        UninstallerFocus{"/Applications/Old.app", "Old", {}};
    const std::set<std::string> requested{"/Applications/Foo.app"};
    UninstallerFocusUndo undo;
    EXPECT_EQ(undo.reviewCancelled("Foo", requested), std::nullopt) << "no request yet";

    undo.focusApplied(focus, "ba", earlier);
    EXPECT_EQ(undo.reviewCancelled("Foo", requested),
              (UninstallerFocusUndo::Restore{"ba", earlier, {"/Applications/Bar.app"}}));
    EXPECT_EQ(undo.reviewCancelled("Foo", requested), std::nullopt) << "put back once";

    // The user searched or ticked something else since: nothing goes back.
    for (const auto& [query, selection] :
         {std::pair{std::string("Fo"), requested},
          {std::string("Foo"), std::set<std::string>{"/Applications/Foo.app", "/x.app"}}}) {
        undo.focusApplied(focus, "ba", std::nullopt);
        EXPECT_EQ(undo.reviewCancelled(query, selection), std::nullopt) << query;
    }
    // A confirmed review ran its course.
    undo.focusApplied(focus, "ba", std::nullopt);
    undo.reviewConfirmed();
    EXPECT_EQ(undo.reviewCancelled("Foo", requested), std::nullopt);
}
