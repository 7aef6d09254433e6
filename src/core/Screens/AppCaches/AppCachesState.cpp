/*
 * Supplies the App Caches screen with its list plan, row contents, placeholders and selection
 * changes, all drawn from the store or from hooks that stand in for parts of it. A followed plan
 * is kept in step with the store: the changes since the last call go to the follower, and the
 * store revision it worked from is remembered. Reordering relies on that revision and gives
 * nothing once the store has moved. Row revisions are kept with the item and the outside state
 * each row showed, and ticks are looked up through them.
 */
#include "core/Screens/AppCaches/AppCachesState.hpp"

#include <algorithm>

#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CacheHeadline.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

// Every row is new to a fresh follower, so a constant revision is enough. With no onPlaced set,
// the order is worked out before the call returns.
AppCachesListPlan AppCachesListPlan::make(
    const CacheRowList& items, const std::vector<CacheItem>& savedItems, SafetyFilter filter,
    SortOption sort,
    const std::function<bool(const std::vector<std::string>&)>& isVisuallyRemoved) {
    AppCachesListPlan plan;
    AppCachesListFollower().follow(
        {items, savedItems, filter, sort, isVisuallyRemoved},
        [](const CacheItem&, bool, const CacheRowList::Handle*) { return std::uint64_t{0}; }, plan);
    return plan;
}

// The base is built before the members, so it reads its hook before hooks is moved into hooks_.
AppCachesState::AppCachesState(VorloStore& store, UserDefaults& defaults, Hooks hooks)
    : ScreenListSettings(store, defaults, VorloStore::Tab::appCaches, filterKey, sortKey,
                         hooks.endSafetyFilterVisit),
      store_(store),
      hooks_(std::move(hooks)) {}

std::vector<CacheItem> AppCachesState::savedItems() const {
    return hooks_.savedItems ? hooks_.savedItems() : store_.lastScanRows().cacheItems;
}

bool AppCachesState::hasSavedItems() const {
    return hooks_.savedItems ? !hooks_.savedItems().empty()
                             : !store_.lastScanRows().cacheItems.empty();
}

std::function<bool(const std::vector<std::string>&)> AppCachesState::isVisuallyRemoved() const {
    if (hooks_.isVisuallyRemovedBySafeCleanup) {
        return hooks_.isVisuallyRemovedBySafeCleanup;
    }
    // The function captures the store and not this object, so it may outlive the screen state but
    // not the store.
    const VorloStore& store = store_;
    return [&store](const std::vector<std::string>& paths) {
        return store.isVisuallyRemovedBySafeCleanup(paths);
    };
}

// Sorts everything from nothing and leaves the followed plan and its revision untouched.
AppCachesListPlan AppCachesState::plan() const {
    return AppCachesListPlan::make(store_.cacheItems(), savedItems(), currentFilter(),
                                   currentSort(), isVisuallyRemoved());
}

const AppCachesListPlan& AppCachesState::followedPlan(
    const AppCachesListFollower::Revision& revision) {
    if (hooks_.savedItems) {
        // Kept in a member because the follower's input holds a reference to the rows, not a copy.
        savedFromHook_ = hooks_.savedItems();
    }
    // An empty optional makes the follower compare every live row, while an empty set tells it
    // that none changed.
    const auto changes = liveChangesSinceFollowed();
    // Before the first pass the remembered revision stands for no rows, so hasFollowed is asked
    // first.
    const bool sameLiveRows =
        follower_.hasFollowed() && followedRevision_ == store_.cacheItemsRevision();
    // The same plan object goes into every follow and reorder, as the follower may leave it as it
    // was written last. A false return means exactly that, hence the negation.
    followedRowsAsBefore_ = !follower_.follow(
        {store_.cacheItems(), followedSavedItems(), currentFilter(), currentSort(),
         isVisuallyRemoved(), changes ? &*changes : nullptr, sameLiveRows},
        revision, followedPlan_);
    followedRevision_ = store_.cacheItemsRevision();
    return followedPlan_;
}

// Each call moves the starting point to now, so the changes it returns must reach the follower; a
// second call would no longer report them.
std::optional<std::unordered_set<std::string>> AppCachesState::liveChangesSinceFollowed() {
    Followed now{store_.cacheItemsRevision(), store_.userOverridePaths(), helperIsEnabled(),
                 hooks_.isVisuallyRemovedBySafeCleanup != nullptr ||
                     !store_.interactiveSafeCleanupTargetPaths().empty()};
    std::optional<std::unordered_set<std::string>> changes;
    // Overrides, the helper setting and hidden rows affect what is shown beyond the store's own
    // list of changes, so a difference in them calls for a full comparison. Hiding is checked at
    // both ends: when a cleanup has just finished, the rows it hid must be looked at once more.
    if (followed_ && !followed_->mayHideRows && !now.mayHideRows &&
        followed_->overrides == now.overrides &&
        followed_->helperIsEnabled == now.helperIsEnabled) {
        changes = store_.cacheItemChangesSince(followed_->revision);
    }
    followed_ = std::move(now);
    return changes;
}

// False for a restored row, even when its id is in the selection, and for a row that listRow
// hasn't recorded yet.
bool AppCachesState::isTicked(const std::string& id) const {
    const RowShown* shown = revisions_.shown(id);
    return shown != nullptr && !shown->outside.isFromLastScan &&
           store_.scanSelection().cacheIDs.contains(id);
}

// Null means the rows have to be followed first, either because they never were or because the
// store has moved since. While a long list is placed in the background, the returned plan still
// has the old order.
const AppCachesListPlan* AppCachesState::reorderedPlan() {
    if (!follower_.hasFollowed() || followedRevision_ != store_.cacheItemsRevision()) {
        return nullptr;
    }
    follower_.reorder(currentFilter(), currentSort(), followedPlan_);
    return &followedPlan_;
}

// An empty function keeps lists of any length placed at once, whatever the row limit.
void AppCachesState::placeLongListsOffMainActor(std::function<void()> onPlaced, std::size_t rows) {
    follower_.onPlaced = std::move(onPlaced);
    follower_.backgroundRows = rows;
}

// With a hook this returns the rows fetched by the last followedPlan call, not fresh ones.
const std::vector<CacheItem>& AppCachesState::followedSavedItems() const {
    return hooks_.savedItems ? savedFromHook_ : store_.lastScanRows().cacheItems;
}

SafeFirstSelectAll<AppCachesState::RowID> AppCachesState::selectAll(
    const AppCachesListPlan& plan) const {
    const auto& selected = store_.scanSelection().cacheIDs;
    std::vector<SafeFirstSelectAll<RowID>::Entry> entries;
    // Each live entry has one visible index, so this is the exact number of entries added below.
    entries.reserve(plan.sortedVisibleIndices.size());
    for (const auto& entry : plan.sortedEntries) {
        // Restored rows can't be ticked, so they take no part in select all.
        if (!entry.isFromLastScan) {
            entries.push_back(
                {entry.id, entry.isSafe, selected.contains(*entry.id), entry.sizeBytes});
        }
    }
    return SafeFirstSelectAll<RowID>(std::move(entries), currentFilter());
}

// Selections go to the store in one call and removals one by one. Removals come last, so an id in
// both lists would end up unticked.
void AppCachesState::applySelectAll(const SafeFirstSelectAll<RowID>::Change& change) {
    if (!change.select.empty()) {
        std::vector<std::string> ids;
        ids.reserve(change.select.size());
        for (const auto& id : change.select) {
            ids.push_back(*id);
        }
        store_.setAllCachesSelected(true, ids);
    }
    for (const auto& id : change.deselect) {
        store_.setCacheSelected(*id, false);
    }
}

// Rows to show win over a running scan, so results stay on screen during a rescan. With 12 rows of
// which none passes the filter, the placeholder shows while loading and the empty filter state
// afterwards.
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
    // Looks past the filter to all live and saved rows, which is what separates an empty filter
    // from an empty list.
    const bool hasAnyRows = !store_.cacheItems().empty() || hasSavedItems();
    return content(hasAnyRows, plan.isEmpty(), isLoading());
}

// Having no rows is good news only after a completed scan; in any other phase the text asks for a
// scan.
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

// Needs a deletion under way, live rows in the store and a plan with something in it. An
// interactive cleanup or a manual deletion session suppresses the overlay.
bool AppCachesState::showsCleaningOverlay(const AppCachesListPlan& plan) const {
    // A hook replaces the store's value, though the store is read either way because the argument
    // is evaluated before the call.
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
    // An item without locations gets no caption, even with this bundle id.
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
    // The field stays unset when the status doesn't apply, so that a row can tell no status from a
    // real one.
    if (item.reinstallSafety != ReinstallSafetyStatus::notApplicable) {
        row.reinstallSafety = item.reinstallSafety;
    }
    row.showUncommittedRepoChanges = item.gitStatus == GitWorktreeStatus::dirty;
    // Owns a copy of the locations, so it can be called after the item has gone. The result list
    // is built when asked for, not with every row.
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

// The outside state recorded with the row is passed on, so the row is drawn from the values its
// revision was made for.
ScanResultRowState AppCachesState::rowState(const RowShown& shown) const {
    return shown.outside.isFromLastScan ? lastScanRow(*shown.item)
                                        : liveRow(*shown.item, shown.outside);
}

ScanResultRowState AppCachesState::liveRow(const CacheItem& item,
                                           const RowShown::Outside& outside) const {
    ScanResultRowState row = commonRow(item);
    const std::string id = item.id();
    row.isSelected = isTicked(id);
    // The actions below capture the store pointer and copies of the id or item, never this object
    // or the item reference, since they run after this call has returned.
    VorloStore* store = &store_;
    // A row is kept while it is ticked and unticked, so its toggle reads the tick.
    row.onToggle = [store, id] {
        store->setCacheSelected(id, !store->scanSelection().cacheIDs.contains(id));
    };
    row.detailCaption = secureRemovalCaption(item, outside.helperIsEnabled);
    row.onResetToAutomatic = [store, id] { store->resetCacheItemToAutomatic(id); };
    row.onExcludeFromScans = [store, item] { store->excludeFromScans(item); };
    row.isUserOverride = outside.isUserOverride;
    row.isMetadataPending = outside.isPending;
    return row;
}

bool AppCachesState::helperIsEnabled() const {
    return hooks_.helperIsEnabled ? hooks_.helperIsEnabled()
                                  : PrivilegedHelperPreferenceStore::shared().isEnabled();
}

// One overridden path is enough for the whole item, and an item without paths is not overridden.
bool AppCachesState::isUserOverride(const CacheItem& item) const {
    const auto& overrides = store_.userOverridePaths();
    return std::any_of(item.standardizedPaths().begin(), item.standardizedPaths().end(),
                       [&](const std::string& path) { return overrides.contains(path); });
}

// A restored row keeps the default values, so a change in pending sizes, overrides or the helper
// setting doesn't give it a new revision.
AppCachesState::RowShown::Outside AppCachesState::outside(const CacheItem& item,
                                                          bool isFromLastScan) const {
    RowShown::Outside shown{isFromLastScan};
    if (!isFromLastScan) {
        // A restored row shows none of the live state.
        shown.isPending = store_.cacheItemHasPendingSize(item);
        shown.isUserOverride = isUserOverride(item);
        shown.helperIsEnabled = helperIsEnabled();
    }
    return shown;
}

bool AppCachesState::RowShown::shows(const CacheItem& row, const Outside& now) const {
    // The cheap tests come first: the same address settles it, and the items are compared in full
    // only when the store has put the row elsewhere.
    return outside == now && (item.get() == &row || *item == row);
}

ListRow AppCachesState::listRow(const CacheItem& item, bool isFromLastScan,
                                const CacheRowList::Handle* shared) {
    const RowShown::Outside now = outside(item, isFromLastScan);
    // A row without a handle of the store's (a restored one) is copied, and
    // only when it shows something new.
    return revisions_.row(
        item.id(), [&](const RowShown& kept) { return kept.shows(item, now); },
        [&] {
            // A live row shares the store's own item through its handle, which also lets the
            // address test in shows succeed on the next refresh.
            return RowShown{shared != nullptr ? *shared : std::make_shared<const CacheItem>(item),
                            now};
        });
}

// An id that is both live and saved appears once. The set can serve as the present ids for
// forgetRowsOtherThan.
std::unordered_set<std::string> AppCachesState::rowIDs(const std::vector<CacheItem>& saved) const {
    std::unordered_set<std::string> ids;
    for (const auto& item : store_.cacheItems()) {
        ids.insert(item.id());
    }
    for (const auto& item : saved) {
        ids.insert(item.id());
    }
    return ids;
}

// Drops the kept revisions of ids that aren't present, so records of rows long gone don't pile up.
void AppCachesState::forgetRowsOtherThan(const std::unordered_set<std::string>& present) {
    revisions_.retain([&](const std::string& id) { return present.contains(id); });
}

// Leaves the toggle, reset and exclude actions unset, since a restored row can't be changed.
ScanResultRowState AppCachesState::lastScanRow(const CacheItem& item) {
    ScanResultRowState row = commonRow(item);
    row.isFromLastScan = true;
    return row;
}

std::optional<std::string> AppCachesState::scrollTargetAfterScan(
    const AppCachesListPlan& plan) const {
    // Also the case when the plan shows restored rows alone, as they have no live index to scroll
    // to.
    if (plan.sortedVisibleIndices.empty()) {
        return std::nullopt;
    }
    const auto& items = store_.cacheItems();
    const std::size_t first = plan.sortedVisibleIndices.front();
    // The plan may be older than the store's list: an index of 7 with 5 items left gives no target
    // instead of a read past the end.
    if (first >= items.size()) {
        return std::nullopt;
    }
    return items[first].id();
}

}  // namespace vorlo
