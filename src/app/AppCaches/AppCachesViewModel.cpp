#include "app/AppCaches/AppCachesViewModel.hpp"

#include <algorithm>

#include "app/Lists/ScanListValues.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Screens/Lists/EmptyFilterPlaceholder.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

AppCachesViewModel::Content cachesContentOf(AppCachesContent content) {
    switch (content) {
        case AppCachesContent::scanningPlaceholder:
            return AppCachesViewModel::Content::Scanning;
        case AppCachesContent::emptyState:
            return AppCachesViewModel::Content::Empty;
        case AppCachesContent::emptyFilterState:
            return AppCachesViewModel::Content::EmptyFilter;
        case AppCachesContent::results:
            break;
    }
    return AppCachesViewModel::Content::Results;
}

}  // namespace

AppCachesViewModel::AppCachesViewModel(VorloStore& store, UserDefaults& defaults,
                                       AppCachesState::Hooks hooks, QObject* parent)
    : QObject(parent), store_(store), state_(store, defaults, std::move(hooks)), rows_(this) {
    // A long list's new filter or sort comes in from off the main actor.
    state_.placeLongListsOffMainActor([this] { refreshForSettings(); });
    rows_.makeRowsWith([this](const ScanRowItem& idOnly) -> ScanRowListModel::RowPointer {
        const auto* made = madeRow(idOnly.id.toStdString());
        return made == nullptr ? nullptr : made->view;
    });
    rows_.readTicksWith([this](const QString& id) { return state_.isTicked(id.toStdString()); });
    storeToken_ = store_.subscribe([this] {
        paced_.request(state_.isLoading() &&
                       store_.cacheItems().size() + state_.followedSavedItems().size() >=
                           pacedRows_);
    });
    defaultsToken_ = defaults.onChange([this](const std::string& key) {
        if (key == AppCachesState::filterKey || key == AppCachesState::sortKey) {
            refreshForSettings();
        }
    });
    refresh();
}

QVariantList AppCachesViewModel::sortOptions() const {
    return ScanListValues::sortOptions();
}

QString AppCachesViewModel::scanningLabel() const {
    return ScanListValues::text(AppCachesState::scanningPlaceholderLabel());
}

QString AppCachesViewModel::lastScanHelp() const {
    return ScanListValues::text(ScanResultRowState::lastScanHelp());
}

void AppCachesViewModel::refresh() {
    // Every row gets its entry at its revision (a new one only when the
    // revision moves); a row is built only when a view reads it or an action
    // needs it.
    const auto& plan = state_.followedPlan(
        [this](const CacheItem& item, bool isFromLastScan, const CacheRowList::Handle* shared) {
            return built_.row(state_.listRow(item, isFromLastScan, shared)).revision;
        });
    // A refresh for a tick alone finds every row as it was.
    show(plan, state_.followedRowsAsBefore() ? std::nullopt
                                             : std::optional(ScanRowListModel::Match::rowThenID));
}

void AppCachesViewModel::refreshForSettings() {
    const AppCachesListPlan* plan = state_.reorderedPlan();
    if (plan == nullptr) {
        paced_.request(false);
    } else if (state_.isPlacing()) {
        // The rows stay as they are until the new order is in.
        showSettings(*plan);
        emit changed();
    } else {
        // The store's rows are the ones the list was last built from, so
        // every row it shows is the one built then: no id is compared.
        show(*plan, ScanRowListModel::Match::rowOnly);
    }
}

void AppCachesViewModel::showRows(const AppCachesListPlan& plan, ScanRowListModel::Match match) {
    if (!showChanges(plan)) {
        std::vector<ScanRowListModel::RowPointer> items;
        items.reserve(plan.sortedEntries.size());
        for (const auto& entry : plan.sortedEntries) {
            if (const auto* found = built_.atRevision(entry.revision)) {
                items.push_back(found->view);
            }
        }
        // Only a list that shows every entry can take the next plan's changes.
        shownPlan_ = items.size() == plan.sortedEntries.size() ? plan.written : 0;
        rows_.apply(std::move(items), match);
    }
    // Rows hidden by the filter stay built; rows gone from the store leave
    // the built rows and their revisions, found by one set of the ids present.
    const std::vector<CacheItem>& saved = state_.followedSavedItems();
    const std::size_t rows = store_.cacheItems().size() + saved.size();
    if (built_.size() > rows || state_.keepsMoreRowsThan(rows)) {
        const auto present = state_.rowIDs(saved);
        built_.retain([&](const std::string& id) { return present.contains(id); });
        state_.forgetRowsOtherThan(present);
    }
}

bool AppCachesViewModel::showChanges(const AppCachesListPlan& plan) {
    if (!plan.changes || shownPlan_ == 0 || plan.changes->from != shownPlan_) {
        return false;
    }
    ScanRowListModel::Inserted inserted;
    inserted.reserve(plan.changes->inserted.size());
    for (const std::size_t place : plan.changes->inserted) {
        const auto* found = built_.atRevision(plan.sortedEntries[place].revision);
        if (found == nullptr) {
            return false;
        }
        inserted.emplace_back(place, found->view);
    }
    if (!rows_.applyChanges(plan.changes->removed, std::move(inserted))) {
        return false;
    }
    shownPlan_ = plan.written;
    return true;
}

void AppCachesViewModel::showSettings(const AppCachesListPlan& plan) {
    const SafetyFilter filter = state_.currentFilter();
    const SortOption sort = state_.currentSort();
    chips_ = ScanListValues::chips(filter, plan.chipCounts);
    filter_ = ScanListValues::text(rawValue(filter));
    sort_ = ScanListValues::text(rawValue(sort));
    sortLabel_ = ScanListValues::text(shortDisplayName(sort));
}

void AppCachesViewModel::show(const AppCachesListPlan& plan,
                              std::optional<ScanRowListModel::Match> match) {
    showSettings(plan);

    selectAllModel_.emplace(state_.selectAll(plan));
    selectAll_ = ScanListValues::selectAll(*selectAllModel_);

    const AppCachesContent content = state_.content(plan);
    content_ = cachesContentOf(content);
    const auto empty = content == AppCachesContent::emptyFilterState
                           ? EmptyFilterPlaceholder::texts()
                           : AppCachesState::emptyStateTexts(store_.scanPhase());
    emptyTitle_ = desktopText(empty.first);
    emptySubtitle_ = desktopText(empty.second);
    showsCleaningOverlay_ = state_.showsCleaningOverlay(plan);

    if (match) {
        showRows(plan, *match);
    }
    // Ticks are read beside the rows, so no row changed for one: every
    // refresh has the views read the ticks of the rows they show again.
    rows_.ticksChanged();

    const auto phase = store_.scanPhase();
    if (phase == VorloStore::ScanPhase::completed && lastPhase_ != phase) {
        if (auto target = state_.scrollTargetAfterScan(plan)) {
            emit scrollToTopRequested(rows_.indexOf(ScanListValues::text(*target)));
        }
    }
    lastPhase_ = phase;
    emit changed();
}

void AppCachesViewModel::selectFilter(const QString& raw) {
    // The setting's change notice refreshes the lists.
    ScanListValues::selectFilter(state_, raw);
}

void AppCachesViewModel::selectSort(const QString& raw) {
    ScanListValues::selectSort(state_, raw);
}

void AppCachesViewModel::toggleSelectAll() {
    ScanListValues::toggleSelectAll(selectAllModel_, state_);
}

void AppCachesViewModel::applyCheckFirstLink() {
    ScanListValues::applyCheckFirstLink(selectAllModel_, state_);
}

const ListRowCache::Built* AppCachesViewModel::madeRow(const std::string& id) {
    const AppCachesState::RowShown* shown = state_.shownRow(id);
    if (shown == nullptr) {
        return nullptr;
    }
    return built_.made(
        id, [&] { return state_.rowState(*shown); },
        [&] { return BrandIconService::shared().rowIcon(*shown->item); });
}

const ScanResultRowState* AppCachesViewModel::rowState(const QString& id) {
    const auto* made = madeRow(id.toStdString());
    return made == nullptr ? nullptr : &*made->state;
}

void AppCachesViewModel::toggleRow(const QString& id) {
    ScanListValues::toggleRow(rowState(id));
}

void AppCachesViewModel::resetToAutomatic(const QString& id) {
    ScanListValues::resetRowToAutomatic(rowState(id));
}

QVariantList AppCachesViewModel::menuEntries(const QString& id) {
    const auto* row = rowState(id);
    return menu_.open(row != nullptr ? row->contextMenuEntries() : std::vector<ScanRowMenuEntry>{});
}

void AppCachesViewModel::triggerMenuEntry(const QVariantList& path) {
    menu_.trigger(path);
}

void AppCachesViewModel::excludeFromScans(const QString& id) {
    ScanListValues::excludeRowFromScans(rowState(id));
}

void AppCachesViewModel::showInFinder(const QString& id) {
    if (const auto* row = rowState(id)) {
        row->accessibilityShowInFinder();
    }
}

void AppCachesViewModel::copyPath(const QString& id) {
    if (const auto* row = rowState(id)) {
        row->accessibilityCopyPath();
    }
}

}  // namespace vorlo
