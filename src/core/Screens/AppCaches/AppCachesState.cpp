#include "core/Screens/AppCaches/AppCachesState.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CacheHeadline.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

using Entry = AppCachesListPlan::Entry;

void countChips(const CacheItem& row, std::map<SafetyFilter, int>& counts) {
    for (SafetyFilter filter : allSafetyFilters) {
        if (matches(filter, row.safetyInfo)) {
            ++counts[filter];
        }
    }
}

SortKey keyOf(const CacheItem& row, SortOption sort) {
    return makeSortKey(sort, row.sizeBytes(), row.lastModified(), row.appName);
}

}  // namespace

AppCachesListPlan AppCachesListPlan::make(
    const std::vector<CacheItem>& items, const std::vector<CacheItem>& savedItems,
    SafetyFilter filter, SortOption sort,
    const std::function<bool(const std::vector<std::string>&)>& isVisuallyRemoved) {
    AppCachesListPlan plan;
    if (items.empty() && savedItems.empty()) {
        return plan;
    }
    std::vector<std::pair<Entry, SortKey>> keyed;
    keyed.reserve(items.size() + savedItems.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CacheItem& row = items[i];
        countChips(row, plan.chipCounts);
        if (matches(filter, row.safetyInfo) &&
            !(isVisuallyRemoved && isVisuallyRemoved(row.standardizedPaths()))) {
            keyed.push_back({Entry{row.id(), i, false}, keyOf(row, sort)});
        }
    }
    if (!savedItems.empty()) {
        std::unordered_set<std::string> liveIDs;
        liveIDs.reserve(items.size());
        for (const auto& row : items) {
            liveIDs.insert(row.id());
        }
        for (std::size_t j = 0; j < savedItems.size(); ++j) {
            const CacheItem& row = savedItems[j];
            if (liveIDs.contains(row.id())) {
                continue;
            }
            countChips(row, plan.chipCounts);
            if (matches(filter, row.safetyInfo)) {
                keyed.push_back({Entry{row.id(), j, true}, keyOf(row, sort)});
            }
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [sort](const auto& a, const auto& b) {
        return sortsBefore(a.second, b.second, sort);
    });
    plan.sortedEntries.reserve(keyed.size());
    for (auto& [entry, key] : keyed) {
        if (!entry.isFromLastScan) {
            plan.sortedVisibleIndices.push_back(entry.index);
        }
        plan.sortedEntries.push_back(std::move(entry));
    }
    return plan;
}

AppCachesState::AppCachesState(VorloStore& store, UserDefaults& defaults, Hooks hooks)
    : ScreenListSettings(store, defaults, VorloStore::Tab::appCaches, filterKey, sortKey,
                         hooks.endSafetyFilterVisit),
      store_(store),
      hooks_(std::move(hooks)) {}

std::vector<CacheItem> AppCachesState::savedItems() const {
    return hooks_.savedItems ? hooks_.savedItems() : store_.lastScanRows().cacheItems;
}

AppCachesListPlan AppCachesState::plan() const {
    if (hooks_.isVisuallyRemovedBySafeCleanup) {
        return AppCachesListPlan::make(store_.cacheItems(), savedItems(), currentFilter(),
                                       currentSort(), hooks_.isVisuallyRemovedBySafeCleanup);
    }
    const VorloStore& store = store_;
    return AppCachesListPlan::make(store_.cacheItems(), savedItems(), currentFilter(),
                                   currentSort(), [&store](const std::vector<std::string>& paths) {
                                       return store.isVisuallyRemovedBySafeCleanup(paths);
                                   });
}

const CacheItem* AppCachesState::row(const AppCachesListPlan::Entry& entry,
                                     const std::vector<CacheItem>& saved) const {
    const auto& list = entry.isFromLastScan ? saved : store_.cacheItems();
    return entry.index < list.size() ? &list[entry.index] : nullptr;
}

SafeFirstSelectAll<std::string> AppCachesState::selectAll(const AppCachesListPlan& plan) const {
    const auto& items = store_.cacheItems();
    const auto& selected = store_.scanSelection().cacheIDs;
    std::vector<SafeFirstSelectAll<std::string>::Entry> entries;
    entries.reserve(plan.sortedVisibleIndices.size());
    for (std::size_t index : plan.sortedVisibleIndices) {
        if (index >= items.size()) {
            continue;
        }
        const CacheItem& row = items[index];
        entries.push_back({row.id(), row.safetyInfo.level == SafetyLevel::safe,
                           selected.contains(row.id()), row.sizeBytes()});
    }
    return SafeFirstSelectAll<std::string>(std::move(entries), currentFilter());
}

void AppCachesState::applySelectAll(const SafeFirstSelectAll<std::string>::Change& change) {
    if (!change.select.empty()) {
        store_.setAllCachesSelected(true, change.select);
    }
    for (const auto& id : change.deselect) {
        store_.setCacheSelected(id, false);
    }
}

AppCachesContent AppCachesState::content(bool hasAnyRows, bool planIsEmpty, bool isLoading) {
    if (hasAnyRows && !planIsEmpty) {
        return AppCachesContent::results;
    }
    if (isLoading) {
        return AppCachesContent::scanningPlaceholder;
    }
    return hasAnyRows ? AppCachesContent::emptyFilterState : AppCachesContent::emptyState;
}

bool AppCachesState::isLoading() const {
    return store_.isScanningGeneral() || store_.isScanningAll();
}

AppCachesContent AppCachesState::content(const AppCachesListPlan& plan) const {
    const bool hasAnyRows = !store_.cacheItems().empty() || !savedItems().empty();
    return content(hasAnyRows, plan.isEmpty(), isLoading());
}

std::pair<std::string, std::string> AppCachesState::emptyStateTexts(VorloStore::ScanPhase phase) {
    if (phase == VorloStore::ScanPhase::completed) {
        return {Bundle::localizedString("Your Mac is looking clean."),
                Bundle::localizedString("Check back later.")};
    }
    return {Bundle::localizedString("No Caches Found"),
            Bundle::localizedString("Run a scan to inspect recoverable application caches.")};
}

std::string AppCachesState::scanningPlaceholderLabel() {
    return Bundle::localizedString("Scanning app caches");
}

bool AppCachesState::showsCleaningOverlay(const AppCachesListPlan& plan) const {
    auto ask = [](const std::function<bool()>& hook, bool stored) {
        return hook ? hook() : stored;
    };
    return ask(hooks_.isDeleting, store_.isDeleting()) && !store_.cacheItems().empty() &&
           !plan.isEmpty() &&
           !ask(hooks_.isInteractiveSafeCleanupInProgress,
                store_.isInteractiveSafeCleanupInProgress()) &&
           !ask(hooks_.hasManualDeletionSession, store_.manualDeletionSession() != nullptr);
}

std::optional<std::string> AppCachesState::secureRemovalCaption(const CacheItem& item,
                                                                bool helperIsEnabled) {
    if (!item.locations().empty() && item.bundleID() == "macOS Install Data" && !helperIsEnabled) {
        return Bundle::localizedString("Needs secure removal");
    }
    return std::nullopt;
}

namespace {

ScanResultRowState commonRow(const CacheItem& item) {
    ScanResultRowState row;
    row.primaryLabel = CacheHeadline::localized(item.appName, PathText::lastComponent(item.path()),
                                                item.bundleID());
    row.formattedSize = formatBytes(item.sizeBytes());
    row.safetyInfo = item.safetyInfo;
    if (item.reinstallSafety != ReinstallSafetyStatus::notApplicable) {
        row.reinstallSafety = item.reinstallSafety;
    }
    row.showUncommittedRepoChanges = item.gitStatus == GitWorktreeStatus::dirty;
    row.revealLocations = [locations = item.locations()] {
        std::vector<ScanRowLocation> result;
        for (const auto& location : locations) {
            result.push_back({location.path, location.sizeBytes});
        }
        return result;
    };
    return row;
}

}  // namespace

ScanResultRowState AppCachesState::liveRow(const CacheItem& item) const {
    ScanResultRowState row = commonRow(item);
    const std::string id = item.id();
    const bool isSelected = store_.scanSelection().cacheIDs.contains(id);
    row.isSelected = isSelected;
    VorloStore* store = &store_;
    row.onToggle = [store, id, isSelected] { store->setCacheSelected(id, !isSelected); };
    row.detailCaption = secureRemovalCaption(item, helperIsEnabled());
    row.onResetToAutomatic = [store, id] { store->resetCacheItemToAutomatic(id); };
    row.onExcludeFromScans = [store, item] { store->excludeFromScans(item); };
    row.isUserOverride = isUserOverride(item);
    row.isMetadataPending = store_.cacheItemHasPendingSize(item);
    return row;
}

bool AppCachesState::helperIsEnabled() const {
    return hooks_.helperIsEnabled ? hooks_.helperIsEnabled()
                                  : PrivilegedHelperPreferenceStore::shared().isEnabled();
}

bool AppCachesState::isUserOverride(const CacheItem& item) const {
    const auto& overrides = store_.userOverridePaths();
    return std::any_of(item.standardizedPaths().begin(), item.standardizedPaths().end(),
                       [&](const std::string& path) { return overrides.contains(path); });
}

AppCachesState::RowShown AppCachesState::rowShown(const CacheItem& item,
                                                  bool isFromLastScan) const {
    RowShown shown{item, isFromLastScan};
    if (!isFromLastScan) {
        // A restored row shows none of the live state.
        shown.isSelected = store_.scanSelection().cacheIDs.contains(item.id());
        shown.isPending = store_.cacheItemHasPendingSize(item);
        shown.isUserOverride = isUserOverride(item);
        shown.helperIsEnabled = helperIsEnabled();
    }
    return shown;
}

ListRow AppCachesState::listRow(const CacheItem& item, bool isFromLastScan) {
    return revisions_.row(item.id(), rowShown(item, isFromLastScan));
}

void AppCachesState::forgetRowsOtherThan(const std::vector<CacheItem>& saved) {
    if (revisions_.size() <= store_.cacheItems().size() + saved.size()) {
        return;
    }
    std::set<std::string> present;
    for (const auto& item : store_.cacheItems()) {
        present.insert(item.id());
    }
    for (const auto& item : saved) {
        present.insert(item.id());
    }
    revisions_.retain([&](const std::string& id) { return present.contains(id); });
}

ScanResultRowState AppCachesState::lastScanRow(const CacheItem& item) {
    ScanResultRowState row = commonRow(item);
    row.isFromLastScan = true;
    return row;
}

std::optional<std::string> AppCachesState::scrollTargetAfterScan(
    const AppCachesListPlan& plan) const {
    if (plan.sortedVisibleIndices.empty()) {
        return std::nullopt;
    }
    const auto& items = store_.cacheItems();
    const std::size_t first = plan.sortedVisibleIndices.front();
    if (first >= items.size()) {
        return std::nullopt;
    }
    return items[first].id();
}

}  // namespace vorlo
