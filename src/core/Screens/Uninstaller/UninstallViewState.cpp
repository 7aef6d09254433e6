/*
 * Derives what the uninstaller screen shows from its inputs and the view's search and sort
 * choices. The constructor first sets apart the saved apps that no live app replaces, then filters
 * and sorts the whole list, and last builds the entries, grouped by suite or flat during a search.
 * The other methods read those results: tabs and counts, grid rows, row sizes and selection. Saved
 * apps appear beside live ones but are kept out of selection throughout. Sorting goes through
 * currentSort(), which may differ from the sort the user picked.
 */
#include "core/Screens/Uninstaller/UninstallViewState.hpp"

#include <algorithm>
#include <iterator>

#include "core/Apps/AppSuiteGrouping.hpp"
#include "core/Screens/Uninstaller/AppGroupSelection.hpp"
#include "core/Utilities/CountedText.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

// An empty needle is found in every text, which is why matchingApps() returns early on a blank
// query.
bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Gives a suite one date to sort by; apps never opened are skipped, and nothing comes back when
// none has a date.
std::optional<std::chrono::system_clock::time_point> newestOpened(
    const std::vector<InstalledApp>& apps) {
    std::optional<std::chrono::system_clock::time_point> newest;
    for (const auto& app : apps) {
        if (app.lastOpened && (!newest || *app.lastOpened > *newest)) {
            newest = app.lastOpened;
        }
    }
    return newest;
}

}  // namespace

UninstallViewState::UninstallViewState(const UninstallerInputs& inputs, ViewState view)
    : inputs_(inputs), view_(std::move(view)) {
    std::set<std::string> livePaths;
    for (const auto& app : inputs_.installedApps) {
        livePaths.insert(app.bundleURL);
    }
    for (const auto& app : inputs_.lastScanApps) {
        // A live app at the same path replaces the saved one. The path is remembered for
        // isFromLastScan() and the id for liveIDs().
        if (!livePaths.contains(app.bundleURL)) {
            lastScanApps_.push_back(app);
            savedPaths_.insert(app.bundleURL);
            lastScanIDs_.insert(app.id());
        }
    }
    // Must follow the loop above, because allApps() appends lastScanApps_.
    const auto all = allApps();
    filteredApps_ = sortedApps(
        matchingApps(all, view_.appSearchQuery, view_.focusedSearch, inputs_.appSuiteGroups));
    // A search gives one flat entry per matching app, so suites are not shown as groups. Without a
    // search the entries are built from all apps, and filteredApps_ holds them all as well.
    if (isSearching()) {
        for (const auto& app : filteredApps_) {
            filteredEntries_.emplace_back(app);
        }
    } else {
        filteredEntries_ = sortedEntries(AppSuiteGrouping::entries(all, inputs_.appSuiteGroups));
    }
}

std::vector<InstalledApp> UninstallViewState::allApps() const {
    std::vector<InstalledApp> all = inputs_.installedApps;
    all.insert(all.end(), lastScanApps_.begin(), lastScanApps_.end());
    return all;
}

// ---- Segments ----

bool UninstallViewState::showsLeftoversSegment() const {
    // A pending scan keeps the segment visible only while it is the open one; otherwise a tab
    // without rows would show.
    return !inputs_.orphanLeftovers.empty() || !inputs_.lastScanOrphanLeftovers.empty() ||
           (inputs_.section == UninstallSection::leftovers && inputs_.isLeftoversScanPending);
}

bool UninstallViewState::showsCommandLineToolsSegment() const {
    return inputs_.commandLineToolCount > 0 ||
           (inputs_.section == UninstallSection::commandLineTools &&
            inputs_.isCommandLineToolsScanPending);
}

bool UninstallViewState::showsSectionTabs() const {
    return showsLeftoversSegment() || showsCommandLineToolsSegment();
}

// True only on the apps segment, with neither live nor saved rows and no finished scan. Saved rows
// alone are enough to bring up the controls and toolbar.
bool UninstallViewState::isAwaitingFirstAppsScan() const {
    return inputs_.section == UninstallSection::installedApps && inputs_.installedApps.empty() &&
           inputs_.lastScanApps.empty() && !inputs_.hasCompletedInstalledAppsScan;
}

bool UninstallViewState::showsControls() const {
    return showsSectionTabs() || !isAwaitingFirstAppsScan();
}

bool UninstallViewState::showsAppToolbar() const {
    return inputs_.section == UninstallSection::installedApps && !isAwaitingFirstAppsScan();
}

std::optional<int> UninstallViewState::sectionCount(UninstallSection section) const {
    switch (section) {
        case UninstallSection::installedApps:
            // No count is given without live apps, even when saved ones are listed; saved apps are
            // not counted here at all.
            if (inputs_.installedApps.empty()) {
                return std::nullopt;
            }
            return static_cast<int>(inputs_.installedApps.size());
        case UninstallSection::leftovers: {
            std::set<std::string> livePaths;
            for (const auto& item : inputs_.orphanLeftovers) {
                livePaths.insert(item.path);
            }
            int count = static_cast<int>(inputs_.orphanLeftovers.size());
            for (const auto& item : inputs_.lastScanOrphanLeftovers) {
                // Follows the merge by path in UninstallLeftoversState: 3 live rows and 2 saved
                // ones, one of them at a live path, give 3 + 1 = 4.
                count += livePaths.contains(item.path) ? 0 : 1;
            }
            return count;
        }
        case UninstallSection::commandLineTools:
            break;
    }
    return inputs_.commandLineToolCount;
}

std::string UninstallViewState::sectionAccessibilityLabel(UninstallSection section) const {
    const auto count = sectionCount(section);
    if (!count) {
        return label(section);
    }
    return countedText(*count, "%@, 1 item", "%@, %lld items",
                       {label(section), std::to_string(*count)});
}

AppSortOption UninstallViewState::currentSort() const {
    // Until the totals are in, removableBytes() falls back to the bundle size for some apps, so a
    // size order would compare unlike figures. The user's choice stays in view_ and takes effect
    // once measuring is done.
    if (needsFullMeasurement(view_.selectedSort) && !inputs_.hasMeasuredAllRemovableTotals) {
        return AppSortOption::nameAZ;
    }
    if (view_.selectedSort == AppSortOption::recentlyUsed && !offersRecentlyUsed()) {
        return AppSortOption::nameAZ;
    }
    return view_.selectedSort;
}

bool UninstallViewState::offersRecentlyUsed() const {
    // Only live apps count; a date on a saved app does not bring the option back.
    return std::ranges::any_of(inputs_.installedApps,
                               [](const InstalledApp& app) { return app.lastOpened.has_value(); });
}

std::vector<AppSortOption> UninstallViewState::offeredSorts() const {
    std::vector<AppSortOption> offered;
    for (AppSortOption option : allAppSortOptions) {
        // Only this option disappears from the menu. Those waiting for measurements stay listed
        // and are turned off by isSortEnabled().
        if (option != AppSortOption::recentlyUsed || offersRecentlyUsed()) {
            offered.push_back(option);
        }
    }
    return offered;
}

bool UninstallViewState::isSortEnabled(AppSortOption option) const {
    return !needsFullMeasurement(option) || inputs_.hasMeasuredAllRemovableTotals;
}

// ---- Search ----

std::vector<InstalledApp> UninstallViewState::matchingApps(
    const std::vector<InstalledApp>& apps, const std::string& query,
    const std::optional<UninstallerFocus>& focus, const std::vector<AppSuiteGroup>& groups) {
    std::vector<InstalledApp> found;
    // While the text is still exactly the focused app's name, the id decides, so another app of
    // the same name stays out. Editing the text falls through to the ordinary search.
    if (focus && query == focus->name) {
        std::ranges::copy_if(apps, std::back_inserter(found),
                             [&](const auto& app) { return app.id() == focus->appID; });
        return found;
    }
    const std::string needle = TextFolding::lowercased(trimmingSpacesAndTabs(query));
    // Blank text filters nothing, so the list comes back whole and in its given order.
    if (needle.empty()) {
        return apps;
    }
    // A match on a suite's name brings in all its members, including apps whose own name and
    // bundle id do not match.
    std::set<std::string> members;
    for (const auto& group : groups) {
        if (contains(TextFolding::lowercased(group.name), needle)) {
            members.insert(group.appIDs.begin(), group.appIDs.end());
        }
    }
    std::ranges::copy_if(apps, std::back_inserter(found), [&](const InstalledApp& app) {
        return contains(TextFolding::lowercased(app.name), needle) ||
               (app.bundleID && contains(TextFolding::lowercased(*app.bundleID), needle)) ||
               members.contains(app.id());
    });
    return found;
}

bool UninstallViewState::searchesForVorlo(const std::string& query) {
    const std::string text = TextFolding::lowercased(trimmingWhitespaceAndNewlines(query));
    const std::string word = "glimbrook";
    // The typed text must be a beginning of the word, not the reverse: "gl" matches, while "g" is
    // too short and the word with more text after it fails.
    return text.size() >= 2 && word.starts_with(text);
}

bool UninstallViewState::isSearching() const {
    // A focus counts as a search even when the text is blank; the list is then unfiltered but
    // flat. Trimming is the same as in matchingApps(), so spaces alone do not count.
    return view_.focusedSearch.has_value() || !trimmingSpacesAndTabs(view_.appSearchQuery).empty();
}

// ---- Apps ----

bool UninstallViewState::isFromLastScan(const InstalledApp& app) const {
    return savedPaths_.contains(app.bundleURL);
}

std::int64_t UninstallViewState::removableBytes(const InstalledApp& app) const {
    const auto found = inputs_.removableBytesByAppID.find(app.id());
    // A measured total wins, even a total of zero; the bundle's own size stands in only when the
    // id has no entry.
    return found != inputs_.removableBytesByAppID.end() ? found->second : app.bundleSizeBytes;
}

std::vector<InstalledApp> UninstallViewState::sortedApps(std::vector<InstalledApp> apps) const {
    const AppSortOption sort = currentSort();
    // Size orders are handled here because they need removableBytes(); the other orders go to the
    // shared sorted(). The stable sort keeps equal sizes in their incoming order.
    if (sort == AppSortOption::largest || sort == AppSortOption::smallest) {
        const bool largest = sort == AppSortOption::largest;
        std::ranges::stable_sort(apps, [&](const auto& a, const auto& b) {
            return largest ? removableBytes(a) > removableBytes(b)
                           : removableBytes(a) < removableBytes(b);
        });
        return apps;
    }
    return sorted(sort, std::move(apps));
}

std::int64_t UninstallViewState::entryBytes(const AppListEntry& entry) const {
    std::int64_t sum = 0;
    for (const auto& app : entry.apps()) {
        sum += removableBytes(app);
    }
    return sum;
}

std::vector<AppListEntry> UninstallViewState::sortedEntries(
    const std::vector<AppListEntry>& entries) const {
    std::vector<AppListEntry> result;
    result.reserve(entries.size());
    for (const auto& entry : entries) {
        if (const AppSuiteGroup* group = entry.group()) {
            // Members are sorted inside their suite first, then the loop's result is sorted as a
            // whole, so a suite and its rows follow the same order.
            result.emplace_back(AppListEntry::Group{*group, sortedApps(entry.apps())});
        } else {
            result.push_back(entry);
        }
    }
    // Asks currentSort() and not the picked sort, so entries fall back to names together with the
    // apps inside them.
    switch (currentSort()) {
        case AppSortOption::largest:
            std::ranges::stable_sort(result, [&](const auto& a, const auto& b) {
                // A suite weighs as much as its members together: two apps of 300 and 200 bytes
                // rank above a single app of 400.
                return entryBytes(a) > entryBytes(b);
            });
            break;
        case AppSortOption::smallest:
            std::ranges::stable_sort(result, [&](const auto& a, const auto& b) {
                return entryBytes(a) < entryBytes(b);
            });
            break;
        case AppSortOption::recentlyUsed:
            std::ranges::stable_sort(result, [](const auto& a, const auto& b) {
                // A suite ranks by its most recently opened member; the names are passed along for
                // the comparison too.
                return usedMoreRecently(newestOpened(a.apps()), newestOpened(b.apps()),
                                        a.sortName(), b.sortName());
            });
            break;
        case AppSortOption::nameAZ:
            std::ranges::stable_sort(result, [](const auto& a, const auto& b) {
                return appNameSortsBefore(a.sortName(), b.sortName());
            });
            break;
    }
    return result;
}

std::vector<AppGridRow> UninstallViewState::gridRows() const {
    std::vector<AppGridRow> rows;
    // Steps by four and cuts the last row short: 10 entries give rows starting at 0, 4 and 8, the
    // last holding two. The start index is stored with the row; no entries give no rows.
    for (std::size_t start = 0; start < filteredEntries_.size(); start += 4) {
        const std::size_t end = std::min(start + 4, filteredEntries_.size());
        rows.push_back(AppGridRow{
            start, std::vector<AppListEntry>(filteredEntries_.begin() + static_cast<long>(start),
                                             filteredEntries_.begin() + static_cast<long>(end))});
    }
    return rows;
}

UninstallAppsContent UninstallViewState::appsContent() const {
    if (inputs_.installedApps.empty() && lastScanApps_.empty()) {
        // Checked before the completed flag, so a repeated scan of an empty list shows as scanning
        // and not as no apps found.
        if (inputs_.isScanningInstalledApps) {
            return UninstallAppsContent::scanning;
        }
        return inputs_.hasCompletedInstalledAppsScan ? UninstallAppsContent::noAppsFound
                                                     : UninstallAppsContent::scanPlaceholder;
    }
    // There are apps at this point, so an empty result comes from the search.
    if (filteredApps_.empty()) {
        return searchesForVorlo(view_.appSearchQuery) ? UninstallAppsContent::vorloNotListed
                                                      : UninstallAppsContent::noMatch;
    }
    return UninstallAppsContent::apps;
}

// ---- One app, a suite ----

AppRowSize UninstallViewState::displayedSize(const InstalledApp& app, bool isFromLastScan) const {
    const auto saved = inputs_.lastScanRemovableBytesByAppPath.find(app.bundleURL);
    const bool hasSaved = saved != inputs_.lastScanRemovableBytesByAppPath.end();
    // A saved size serves a saved row, or a live one whose total is not yet measured. With 120
    // saved and nothing measured the row shows 120, marked as from the last scan; once 130 is
    // measured, a live row shows 130.
    if (hasSaved && (isFromLastScan || !inputs_.removableBytesByAppID.contains(app.id()))) {
        return {saved->second, false, true};
    }
    if (isFromLastScan) {
        // A saved row without a saved total shows its bundle size, still marked as from the last
        // scan.
        return {app.bundleSizeBytes, false, true};
    }
    if (const std::int64_t bytes = removableBytes(app); bytes != 0) {
        return {bytes, false, false};
    }
    // Zero counts as pending until all totals are measured; after that it is shown as the real
    // size.
    return {0, !inputs_.hasMeasuredAllRemovableTotals, false};
}

AppRowSize UninstallViewState::displayedSize(const std::vector<InstalledApp>& apps) const {
    AppRowSize total;
    for (const auto& app : apps) {
        const AppRowSize one = displayedSize(app, isFromLastScan(app));
        total.bytes += one.bytes;
        // One pending or saved member marks the whole sum, since the total is then partly
        // provisional.
        total.isPending = total.isPending || one.isPending;
        total.isFromLastScan = total.isFromLastScan || one.isFromLastScan;
    }
    return total;
}

std::optional<std::string> UninstallViewState::activityLabel(
    const InstalledApp& app, std::chrono::system_clock::time_point now) const {
    return vorlo::activityLabel(currentSort(), app, now);
}

std::optional<std::string> UninstallViewState::activityLabel(
    const std::vector<InstalledApp>& apps, std::chrono::system_clock::time_point now) const {
    if (apps.empty()) {
        return std::nullopt;
    }
    const InstalledApp* latest = &apps.front();
    for (const auto& app : apps) {
        // A missing date becomes the earliest possible time, so any opened app beats one never
        // opened. The strict comparison keeps the first app on a tie, also when none has a date.
        const auto date = app.lastOpened.value_or(std::chrono::system_clock::time_point::min());
        const auto best = latest->lastOpened.value_or(std::chrono::system_clock::time_point::min());
        if (date > best) {
            latest = &app;
        }
    }
    return activityLabel(*latest, now);
}

bool UninstallViewState::isSelected(const InstalledApp& app) const {
    // A saved row never shows as selected, even if its id is among the selected ones.
    return !isFromLastScan(app) && inputs_.selectedAppIDs.contains(app.id());
}

std::vector<std::string> UninstallViewState::liveIDs(const std::vector<InstalledApp>& apps) const {
    std::vector<std::string> ids;
    for (const auto& app : apps) {
        // Ids of saved rows are dropped here, which keeps them out of the group's state, its count
        // and its changes.
        if (!lastScanIDs_.contains(app.id())) {
            ids.push_back(app.id());
        }
    }
    return ids;
}

SelectAllTriState UninstallViewState::groupSelection(const std::vector<InstalledApp>& apps) const {
    const auto ids = liveIDs(apps);
    // A suite with no selectable app reads as unticked, without asking AppGroupSelection about an
    // empty list.
    if (ids.empty()) {
        return SelectAllTriState::none;
    }
    return AppGroupSelection::state(ids, inputs_.selectedAppIDs);
}

int UninstallViewState::pickedCount(const std::vector<InstalledApp>& apps) const {
    int picked = 0;
    for (const auto& id : liveIDs(apps)) {
        picked += inputs_.selectedAppIDs.contains(id) ? 1 : 0;
    }
    return picked;
}

std::optional<InstalledApp> UninstallViewState::uninstaller(const AppSuiteGroup& group,
                                                            const std::vector<InstalledApp>& apps) {
    if (!group.uninstallerID) {
        return std::nullopt;
    }
    // The uninstaller is looked for only among the apps passed in, so a suite can name one and
    // still give nothing.
    for (const auto& app : apps) {
        if (app.id() == *group.uninstallerID) {
            return app;
        }
    }
    return std::nullopt;
}

std::pair<std::vector<std::string>, bool> UninstallViewState::groupSelectionChange(
    const std::vector<InstalledApp>& apps) const {
    // A suite with some or no apps ticked asks for ticking all its live ids; only a fully ticked
    // one asks for clearing.
    return {liveIDs(apps), groupSelection(apps) != SelectAllTriState::all};
}

}  // namespace vorlo
