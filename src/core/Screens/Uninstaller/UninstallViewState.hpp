#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/AppListEntry.hpp"
#include "core/Safety/SelectAllTriState.hpp"
#include "core/Screens/Uninstaller/AppRowSize.hpp"
#include "core/Screens/Uninstaller/AppSortOption.hpp"
#include "core/Screens/Uninstaller/UninstallerInputs.hpp"
#include "core/Store/UninstallerNavigation.hpp"

namespace vorlo {

// What the installed-apps segment shows.
enum class UninstallAppsContent {
    // Nothing listed and not scanning: the scan's waiting placeholder.
    scanPlaceholder,
    // Scanning with nothing to list yet.
    scanning,
    noAppsFound,
    nothing,
    vorloNotListed,
    noMatch,
    apps,
};

// One row of the grid: up to four entries from `startIndex`.
struct AppGridRow {
    std::size_t startIndex = 0;
    std::vector<AppListEntry> entries;
    int leadingPad() const { return 4 - static_cast<int>(entries.size()); }
};

// The App Uninstaller tab's derivations from the store and its own view
// state (the search text, the focus from outside, the chosen order): which
// segments exist, the apps in display order with suites folded, their sizes,
// activity and suite selection. Pure; built afresh for every change.
class UninstallViewState {
  public:
    struct ViewState {
        std::string appSearchQuery;
        std::optional<UninstallerFocus> focusedSearch;
        AppSortOption selectedSort = AppSortOption::nameAZ;
    };

    UninstallViewState(const UninstallerInputs& inputs, ViewState view);

    // ---- Segments ----
    bool showsLeftoversSegment() const;
    bool showsCommandLineToolsSegment() const;
    bool showsSectionTabs() const;
    bool isAwaitingFirstAppsScan() const;
    // Whether the controls block stands above the segment.
    bool showsControls() const;
    // The app toolbar (sort, search, view mode) below the section tabs.
    bool showsAppToolbar() const;
    // The counts of the section tabs; nothing for an empty apps list.
    std::optional<int> sectionCount(UninstallSection section) const;
    // "<label>" or "<label>, <count> items".
    std::string sectionAccessibilityLabel(UninstallSection section) const;
    // The chosen order; "Recently used" reads as by name while it is not offered.
    AppSortOption currentSort() const;
    bool isSortEnabled(AppSortOption option) const;
    // "Recently used" only where some app has a known last use.
    bool offersRecentlyUsed() const;
    // The orders the sort menu lists, in its order.
    std::vector<AppSortOption> offeredSorts() const;

    // ---- Search ----
    // The apps the search shows, in their order. A focus whose name is the
    // query shows only the focused app.
    static std::vector<InstalledApp> matchingApps(const std::vector<InstalledApp>& apps,
                                                  const std::string& query,
                                                  const std::optional<UninstallerFocus>& focus,
                                                  const std::vector<AppSuiteGroup>& groups);
    // The query names this app itself (at least two letters of its name).
    static bool searchesForVorlo(const std::string& query);
    bool isSearching() const;

    // ---- Apps ----
    const std::vector<InstalledApp>& lastScanApps() const { return lastScanApps_; }
    // The plain bundle paths of the restored apps.
    const std::set<std::string>& savedPaths() const { return savedPaths_; }
    bool isFromLastScan(const InstalledApp& app) const;
    const std::vector<InstalledApp>& filteredApps() const { return filteredApps_; }
    const std::vector<AppListEntry>& filteredEntries() const { return filteredEntries_; }
    std::vector<InstalledApp> sortedApps(std::vector<InstalledApp> apps) const;
    std::vector<AppListEntry> sortedEntries(const std::vector<AppListEntry>& entries) const;
    std::vector<AppGridRow> gridRows() const;
    UninstallAppsContent appsContent() const;

    // ---- One app, a suite ----
    std::int64_t removableBytes(const InstalledApp& app) const;
    AppRowSize displayedSize(const InstalledApp& app, bool isFromLastScan) const;
    AppRowSize displayedSize(const std::vector<InstalledApp>& apps) const;
    std::optional<std::string> activityLabel(const InstalledApp& app,
                                             std::chrono::system_clock::time_point now) const;
    // The activity of the most recently opened app.
    std::optional<std::string> activityLabel(const std::vector<InstalledApp>& apps,
                                             std::chrono::system_clock::time_point now) const;
    bool isSelected(const InstalledApp& app) const;
    std::vector<std::string> liveIDs(const std::vector<InstalledApp>& apps) const;
    SelectAllTriState groupSelection(const std::vector<InstalledApp>& apps) const;
    int pickedCount(const std::vector<InstalledApp>& apps) const;
    static std::optional<InstalledApp> uninstaller(const AppSuiteGroup& group,
                                                   const std::vector<InstalledApp>& apps);
    // The ids to pass to the store, and whether to select them: a suite whose
    // selectable apps are all selected is cleared, any other is selected.
    std::pair<std::vector<std::string>, bool> groupSelectionChange(
        const std::vector<InstalledApp>& apps) const;

    const UninstallerInputs& inputs() const { return inputs_; }
    const ViewState& view() const { return view_; }

  private:
    std::vector<InstalledApp> allApps() const;
    std::int64_t entryBytes(const AppListEntry& entry) const;

    const UninstallerInputs& inputs_;
    ViewState view_;
    std::vector<InstalledApp> lastScanApps_;
    std::set<std::string> savedPaths_;
    std::set<std::string> lastScanIDs_;
    std::vector<InstalledApp> filteredApps_;
    std::vector<AppListEntry> filteredEntries_;
};

}  // namespace vorlo
