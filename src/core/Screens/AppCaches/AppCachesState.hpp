#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Safety/SafeFirstSelectAll.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Screens/AppCaches/AppCachesListFollower.hpp"
#include "core/Screens/Lists/ListRowRevisions.hpp"
#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Screens/Lists/ScreenListSettings.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

class UserDefaults;

// The rows the App Caches tab shows, in order, from the live rows and the rows
// restored from the last scan: built in one pass, rows referred to by index.
struct AppCachesListPlan {
    struct Entry {
        // Shared with the list's own record of the row, so writing a plan
        // copies no id.
        std::shared_ptr<const std::string> id;
        std::size_t index = 0;  // into the live rows, or into the saved rows
        bool isFromLastScan = false;
        // The revision the row was last asked for (what a view built it at).
        std::uint64_t revision = 0;
        // What the select-all control reads of the row.
        std::int64_t sizeBytes = 0;
        bool isSafe = false;
        // The same rows in the same places, whatever revisions they were
        // followed with.
        friend bool operator==(const Entry& a, const Entry& b) {
            return *a.id == *b.id && a.index == b.index && a.isFromLastScan == b.isFromLastScan &&
                   a.sizeBytes == b.sizeBytes && a.isSafe == b.isSafe;
        }
    };

    // How `sortedEntries` came from the entries of the plan written before
    // it, when a list that follows the rows moved only the rows that changed:
    // the places, among the entries before, of the rows that left, and the
    // places, among the entries now, of the rows that came (a row that
    // changed leaves and comes back), both in ascending order.
    struct Changes {
        std::uint64_t from = 0;  // `written` of the plan before
        std::vector<std::size_t> removed;
        std::vector<std::size_t> inserted;
    };

    std::vector<std::size_t> sortedVisibleIndices;
    std::vector<Entry> sortedEntries;
    // Moves with every writing of the plan; 0 for a plan never written.
    std::uint64_t written = 0;
    // None when the entries were placed anew (the first plan, a new filter or
    // sort): they are to be matched whole.
    std::optional<Changes> changes;
    // Rows each chip stands for; a filter without rows has no key.
    std::map<SafetyFilter, int> chipCounts;

    bool isEmpty() const { return sortedEntries.empty(); }

    // `isVisuallyRemoved` answers whether a running safe cleanup has taken a
    // live row's paths away (those rows still count in the chips). Rows with
    // equal sort keys go live before restored, then in the order of their ids.
    static AppCachesListPlan make(
        const CacheRowList& items, const std::vector<CacheItem>& savedItems, SafetyFilter filter,
        SortOption sort,
        const std::function<bool(const std::vector<std::string>&)>& isVisuallyRemoved = {});
};

// What fills the tab's list area.
enum class AppCachesContent { scanningPlaceholder, emptyState, emptyFilterState, results };

// The App Caches tab: its saved filter and sort, the list plan, the select-all
// model, placeholders and the rows, over the store.
class AppCachesState : public ScreenListSettings {
  public:
    static constexpr const char* filterKey = "filter.appCaches";
    static constexpr const char* sortKey = "sort.appCaches";

    // Stand-ins for what the store publishes (tests); an unset one asks the
    // store (the helper's state: the shared helper preference store). The last
    // scan's rows come only from here.
    struct Hooks {
        std::function<std::vector<CacheItem>()> savedItems;
        std::function<bool(const std::vector<std::string>&)> isVisuallyRemovedBySafeCleanup;
        std::function<bool()> isDeleting;
        std::function<bool()> isInteractiveSafeCleanupInProgress;
        std::function<bool()> hasManualDeletionSession;
        std::function<bool()> helperIsEnabled;
        // Ends the overview's visit once the user picks a filter here.
        std::function<void()> endSafetyFilterVisit;
    };

    AppCachesState(VorloStore& store, UserDefaults& defaults, Hooks hooks = {});

    std::vector<CacheItem> savedItems() const;
    AppCachesListPlan plan() const;
    // The same plan, brought up to the store's rows from the one made last:
    // only rows whose `revision` moved are placed again (what a refresh uses).
    const AppCachesListPlan& followedPlan(const AppCachesListFollower::Revision& revision);
    // Whether the last `followedPlan` found nothing that could have moved a
    // row (no row asked for its revision): its plan shows the rows as before.
    bool followedRowsAsBefore() const { return followedRowsAsBefore_; }
    // The saved rows `followedPlan` planned; its entries index them.
    const std::vector<CacheItem>& followedSavedItems() const;
    // The followed plan under the current filter and sort when the store's
    // rows are the ones `followedPlan` saw (a refresh for the settings alone):
    // no row is visited again. Nothing when they may have changed.
    const AppCachesListPlan* reorderedPlan();
    // Whether a new filter or sort is being worked out off the main actor.
    bool isPlacing() const { return follower_.isPlacing(); }
    // Set by a view that refreshes on it: a list of `rows` rows or more then
    // takes a new filter or sort off the main actor, keeping the old one
    // until this runs (on the main actor) with the new one in.
    void placeLongListsOffMainActor(std::function<void()> onPlaced, std::size_t rows = 20'000);

    // Keyed by the plan's shared ids, so the control copies none.
    using RowID = std::shared_ptr<const std::string>;
    SafeFirstSelectAll<RowID> selectAll(const AppCachesListPlan& plan) const;
    // Selects the change's ids (the store keeps only existing rows) and
    // deselects the others.
    void applySelectAll(const SafeFirstSelectAll<RowID>::Change& change);

    static AppCachesContent content(bool hasAnyRows, bool planIsEmpty, bool isLoading);
    AppCachesContent content(const AppCachesListPlan& plan) const;
    bool isLoading() const;
    // Title and subtitle of the empty state for the scan phase.
    static std::pair<std::string, std::string> emptyStateTexts(VorloStore::ScanPhase phase);
    static std::string scanningPlaceholderLabel();
    bool showsCleaningOverlay(const AppCachesListPlan& plan) const;

    // "Needs secure removal" on the macOS update leftovers while the helper is off.
    static std::optional<std::string> secureRemovalCaption(const CacheItem& item,
                                                           bool helperIsEnabled);
    static ScanResultRowState lastScanRow(const CacheItem& item);

    // Everything a row shows but its tick: the item and the outside state its
    // badges, progress and caption read. The tick is read beside the row, so a
    // tick, or a select all of thousands of rows, builds no row anew.
    struct RowShown {
        // The store's row itself where it has one (its rows are never changed
        // in place), so a long list keeps no second copy of its rows.
        CacheRowList::Handle item;
        struct Outside {
            bool isFromLastScan = false;
            bool isPending = false;
            bool isUserOverride = false;
            bool helperIsEnabled = false;
            friend bool operator==(const Outside&, const Outside&) = default;
        } outside;
        // No row stands empty (which also keeps the revisions' table from
        // asking for `Outside`'s defaults before this class is complete).
        RowShown(CacheRowList::Handle row, Outside now) : item(std::move(row)), outside(now) {}
        // The row shows `row` as it stands and `now`.
        bool shows(const CacheItem& row, const Outside& now) const;
    };
    // The row's id and a revision that changes whenever anything it shows
    // does. `shared` is the store's own handle of a live `item`, kept rather
    // than a copy.
    ListRow listRow(const CacheItem& item, bool isFromLastScan,
                    const CacheRowList::Handle* shared = nullptr);
    // What the row of `id` showed when `listRow` last gave its revision; null
    // for a row forgotten.
    const RowShown* shownRow(const std::string& id) const { return revisions_.shown(id); }
    // The row as it showed then: a row made later shows what its revision
    // stands for, not what has changed since. Its tick is the one when it was
    // made (a view reads `isTicked` instead); its toggle reads the store when
    // clicked.
    ScanResultRowState rowState(const RowShown& shown) const;
    // Whether the row of `id` shows a tick: a live row the store has ticked (a
    // restored row shows none of the live state).
    bool isTicked(const std::string& id) const;
    // The ids of the live rows and of `saved`.
    std::unordered_set<std::string> rowIDs(const std::vector<CacheItem>& saved) const;
    // Whether it keeps the revisions of more than `rows` rows: some are gone.
    bool keepsMoreRowsThan(std::size_t rows) const { return revisions_.size() > rows; }
    // Forgets the revisions of the rows whose ids are not in `present`.
    void forgetRowsOtherThan(const std::unordered_set<std::string>& present);
    // The id of the row to scroll to once a scan completes: the first visible live row.
    std::optional<std::string> scrollTargetAfterScan(const AppCachesListPlan& plan) const;

  private:
    // What the live rows showed beyond their items when the plan was last
    // followed, and the store's rows then.
    struct Followed {
        std::int64_t revision = 0;
        std::set<std::string> overrides;
        bool helperIsEnabled = false;
        // A running or finished safe cleanup may hide live rows.
        bool mayHideRows = true;
    };
    // The ids of the live rows that may show something new since the plan was
    // last followed: the store's changed rows, when nothing else a live row
    // shows has moved; nothing when every row must be compared.
    std::optional<std::unordered_set<std::string>> liveChangesSinceFollowed();
    RowShown::Outside outside(const CacheItem& item, bool isFromLastScan) const;
    ScanResultRowState liveRow(const CacheItem& item, const RowShown::Outside& outside) const;
    bool hasSavedItems() const;
    std::function<bool(const std::vector<std::string>&)> isVisuallyRemoved() const;
    bool helperIsEnabled() const;
    bool isUserOverride(const CacheItem& item) const;

    VorloStore& store_;
    Hooks hooks_;
    ListRowRevisions<RowShown> revisions_;
    AppCachesListFollower follower_;
    AppCachesListPlan followedPlan_;
    std::int64_t followedRevision_ = -1;
    bool followedRowsAsBefore_ = false;
    std::vector<CacheItem> savedFromHook_;
    std::optional<Followed> followed_;
};

}  // namespace vorlo
