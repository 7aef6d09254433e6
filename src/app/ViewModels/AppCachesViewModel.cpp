/*
 * Turns the cleanup store's cache items and the saved filter and sort into ready-made values and
 * list rows for QML. Store notices and changes of the two settings lead to refresh(), which takes
 * one plan, derives the chips, select-all state, texts and rows from it, and then emits changed().
 * Built rows are kept by item id in built_, where the row actions look up the state whose handlers
 * they run. User actions change the state object or call a row's handler rather than edit the
 * shown values, which follow on a refresh.
 */
#include "app/ViewModels/AppCachesViewModel.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/Screens/SafetyFilterChipRow.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A string_view need not end in a null character, so the length is passed along with the pointer.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The result is empty when the row has neither a checkbox nor a marker.
QString slotName(ScanResultRowState::CheckboxSlot slot) {
    switch (slot) {
        case ScanResultRowState::CheckboxSlot::checkbox:
            return QStringLiteral("checkbox");
        case ScanResultRowState::CheckboxSlot::lastScanMarker:
            return QStringLiteral("lastScanMarker");
        case ScanResultRowState::CheckboxSlot::nothing:
            break;
    }
    return {};
}

QString contentName(AppCachesContent content) {
    switch (content) {
        case AppCachesContent::scanningPlaceholder:
            return QStringLiteral("scanning");
        case AppCachesContent::emptyState:
            return QStringLiteral("empty");
        case AppCachesContent::emptyFilterState:
            return QStringLiteral("emptyFilter");
        case AppCachesContent::results:
            break;
    }
    return QStringLiteral("results");
}

QString stateName(SelectAllTriState state) {
    switch (state) {
        case SelectAllTriState::none:
            return QStringLiteral("none");
        case SelectAllTriState::mixed:
            return QStringLiteral("mixed");
        case SelectAllTriState::all:
            break;
    }
    return QStringLiteral("all");
}

// Nested submenus become nested lists through recursion. Separators keep their place in the list,
// because triggerMenuEntry() finds an entry by its position at each level.
QVariantList menuList(const std::vector<ScanRowMenuEntry>& entries) {
    QVariantList list;
    for (const auto& entry : entries) {
        list.append(QVariantMap{{QStringLiteral("title"), q(entry.title)},
                                {QStringLiteral("separator"), entry.isSeparator},
                                {QStringLiteral("submenu"), menuList(entry.submenu)}});
    }
    return list;
}

// Copies the row state into plain values at the moment of building. A later change in the store
// does not reach the copy, so whatever these values depend on has to be among the things
// builtRow() compares.
ScanRowItem itemOf(const std::string& id, const ScanResultRowState& row) {
    ScanRowItem item;
    item.id = q(id);
    item.title = q(row.primaryLabel);
    item.explanation = q(row.safetyInfo.explanation);
    item.formattedSize = q(row.formattedSize);
    item.levelText = q(row.safetyBadgeText());
    item.levelTone = q(row.safetyBadgeTone());
    for (const auto& badge : row.badges()) {
        item.badges.append(
            QVariantMap{{QStringLiteral("text"), q(badge.text)},
                        {QStringLiteral("tone"), q(badge.tone)},
                        {QStringLiteral("resetsToAutomatic"), badge.resetsToAutomatic}});
    }
    item.isSelected = row.isSelected;
    item.isFromLastScan = row.isFromLastScan;
    item.isMetadataPending = row.isMetadataPending;
    item.canToggle = row.canTapRowToToggleSelection();
    item.hasMenu = row.hasContextMenu();
    item.checkboxSlot = slotName(row.checkboxSlot());
    item.opacity = row.opacity();
    return item;
}

}  // namespace

AppCachesViewModel::AppCachesViewModel(VorloStore& store, UserDefaults& defaults,
                                       AppCachesState::Hooks hooks, QObject* parent)
    : QObject(parent), store_(store), state_(store, defaults, std::move(hooks)), rows_(this) {
    storeToken_ = store_.subscribe([this] { refresh(); });
    // Other settings keys are ignored, so an unrelated preference does not rebuild the list.
    defaultsToken_ = defaults.onChange([this](const std::string& key) {
        if (key == AppCachesState::filterKey || key == AppCachesState::sortKey) {
            refresh();
        }
    });
    // Neither subscription is relied on for the first values; this call fills them before the
    // constructor returns.
    refresh();
}

// The "raw" value is what selectSort() parses back into an option; the two titles are for display
// only.
QVariantList AppCachesViewModel::sortOptions() const {
    QVariantList list;
    for (SortOption option : allSortOptions) {
        list.append(QVariantMap{{QStringLiteral("raw"), q(rawValue(option))},
                                {QStringLiteral("title"), q(displayName(option))},
                                {QStringLiteral("shortTitle"), q(shortDisplayName(option))}});
    }
    return list;
}

QString AppCachesViewModel::scanningLabel() const {
    return q(AppCachesState::scanningPlaceholderLabel());
}

QString AppCachesViewModel::lastScanHelp() const {
    return q(ScanResultRowState::lastScanHelp());
}

void AppCachesViewModel::refresh() {
    const SafetyFilter filter = state_.currentFilter();
    const SortOption sort = state_.currentSort();
    // The plan is taken once and shared by the chips, the select-all state, the content choice and
    // the rows, so that they agree with each other within one refresh.
    const AppCachesListPlan plan = state_.plan();
    const std::vector<CacheItem> saved = state_.savedItems();

    chips_.clear();
    for (const auto& chip : SafetyFilterChipRow::chips(filter, plan.chipCounts)) {
        // A chip without a count is passed on as 0, which looks the same as a real count of zero.
        chips_.append(
            QVariantMap{{QStringLiteral("filter"), q(rawValue(chip.filter))},
                        {QStringLiteral("label"), q(chip.chip.label)},
                        {QStringLiteral("selected"), chip.chip.isSelected},
                        {QStringLiteral("symbol"), q(chip.chip.leadingSystemImage.value_or(""))},
                        {QStringLiteral("count"), chip.chip.count.value_or(0)},
                        {QStringLiteral("foreground"), q(chip.chip.foregroundColor())},
                        {QStringLiteral("countColor"), q(chip.chip.countColor())},
                        {QStringLiteral("background"), q(chip.chip.backgroundColor())},
                        {QStringLiteral("opacity"), chip.opacity},
                        {QStringLiteral("accessibleName"), q(chip.accessibilityLabel)},
                        {QStringLiteral("tooltip"), q(chip.tooltip)},
                        {QStringLiteral("shortcut"), QString(QChar(chip.shortcutDigit))}});
    }
    filter_ = q(rawValue(filter));
    sort_ = q(rawValue(sort));
    sortLabel_ = q(shortDisplayName(sort));

    // The model is kept after the refresh so that toggleSelectAll() and applyCheckFirstLink()
    // apply the change that belongs to the state on display.
    selectAllModel_.emplace(state_.selectAll(plan));
    const auto link = selectAllModel_->checkFirstLink();
    selectAll_ = QVariantMap{{QStringLiteral("title"), q(selectAllModel_->title())},
                             {QStringLiteral("state"), stateName(selectAllModel_->state())},
                             {QStringLiteral("enabled"), selectAllModel_->isEnabled()},
                             {QStringLiteral("linkTitle"), link ? q(link->title) : QString()}};

    const AppCachesContent content = state_.content(plan);
    content_ = contentName(content);
    // The texts are set even while results or the scanning placeholder show; every content other
    // than the empty filter takes the texts for the scan phase.
    const auto empty = content == AppCachesContent::emptyFilterState
                           ? AppCachesState::emptyFilterTexts()
                           : AppCachesState::emptyStateTexts(store_.scanPhase());
    emptyTitle_ = q(empty.first);
    emptySubtitle_ = q(empty.second);
    showsCleaningOverlay_ = state_.showsCleaningOverlay(plan);

    // Every live row is built (once, and again only when it changes), so a
    // filter change shows rows that are ready.
    for (const auto& item : store_.cacheItems()) {
        // The returned row is not needed here; the call is made for its effect on built_, where
        // the loop over the plan looks live rows up.
        builtRow(item, false);
    }
    std::vector<ScanRowListModel::RowPointer> items;
    items.reserve(plan.sortedEntries.size());
    for (const auto& entry : plan.sortedEntries) {
        if (!entry.isFromLastScan) {
            if (auto found = built_.find(entry.id); found != built_.end()) {
                items.push_back(found->second.view);
            }
        } else if (const CacheItem* item = state_.row(entry, saved)) {
            items.push_back(builtRow(*item, true).view);
        }
    }
    // Rows hidden by the filter stay built; rows gone from the store leave.
    if (built_.size() > store_.cacheItems().size() + saved.size()) {
        // The size test spares most refreshes this set. Live plus saved items is the highest
        // number of distinct ids that can be present, so a larger map must hold a stale one: with
        // 5 live and 3 saved items, 8 built rows are left alone and a ninth starts the removal.
        std::unordered_set<std::string> present;
        for (const auto& item : store_.cacheItems()) {
            present.insert(item.id());
        }
        for (const auto& item : saved) {
            present.insert(item.id());
        }
        // The rows collected above hold shared views, so erasing map entries does not take them
        // away from the list.
        std::erase_if(built_, [&](const auto& entry) { return !present.contains(entry.first); });
    }
    rows_.apply(std::move(items));

    const auto phase = store_.scanPhase();
    // Only the step into the completed phase scrolls. Later refreshes in the same phase find
    // lastPhase_ equal to it and leave the scroll position alone. The rows are applied before this
    // point because the target's index is looked up in the new list.
    if (phase == VorloStore::ScanPhase::completed && lastPhase_ != phase) {
        if (auto target = state_.scrollTargetAfterScan(plan)) {
            emit scrollToTopRequested(rows_.indexOf(q(*target)));
        }
    }
    lastPhase_ = phase;
    emit changed();
}

// Text that names no known filter is ignored and the current filter stays.
void AppCachesViewModel::selectFilter(const QString& raw) {
    if (auto filter = safetyFilterFromRawValue(raw.toStdString())) {
        // The setting's change notice refreshes the lists.
        state_.setFilter(*filter);
    }
}

void AppCachesViewModel::selectSort(const QString& raw) {
    if (auto sort = sortOptionFromRawValue(raw.toStdString())) {
        state_.setSort(*sort);
    }
}

void AppCachesViewModel::toggleSelectAll() {
    if (selectAllModel_ && selectAllModel_->isEnabled()) {
        state_.applySelectAll(selectAllModel_->toggled());
    }
}

void AppCachesViewModel::applyCheckFirstLink() {
    if (!selectAllModel_) {
        return;
    }
    if (auto link = selectAllModel_->checkFirstLink()) {
        state_.applySelectAll(link->change);
    }
}

// Returns the kept row if the item and all four flags are unchanged, and otherwise builds a new
// one under the same id. Ticking one item flips only its isSelected, so the next refresh rebuilds
// that row and hands out the same view pointers for the others.
const AppCachesViewModel::BuiltRow& AppCachesViewModel::builtRow(const CacheItem& item,
                                                                 bool isFromLastScan) {
    const auto& selection = store_.scanSelection().cacheIDs;
    const auto& overrides = store_.userOverridePaths();
    // Rows from the last scan have the selection, pending and override flags fixed at false, so
    // changes to those in the store never rebuild them.
    const bool isSelected = !isFromLastScan && selection.contains(item.id());
    const bool isPending = !isFromLastScan && store_.cacheItemHasPendingSize(item);
    // One overridden path is enough to mark an item that covers several.
    const bool isUserOverride =
        !isFromLastScan &&
        std::any_of(item.standardizedPaths().begin(), item.standardizedPaths().end(),
                    [&](const std::string& path) { return overrides.contains(path); });
    auto found = built_.find(item.id());
    if (found != built_.end()) {
        const BuiltRow& row = found->second;
        if (row.isFromLastScan == isFromLastScan && row.isSelected == isSelected &&
            row.isPending == isPending && row.isUserOverride == isUserOverride &&
            row.item == item) {
            return row;
        }
    }
    auto state = isFromLastScan ? AppCachesState::lastScanRow(item) : state_.liveRow(item);
    // The view is made before the state is moved into the map, since itemOf() reads from it.
    auto view = std::make_shared<const ScanRowItem>(itemOf(item.id(), state));
    return built_
        .insert_or_assign(item.id(), BuiltRow{item, isSelected, isUserOverride, isPending,
                                              isFromLastScan, std::move(state), std::move(view)})
        .first->second;
}

// Also finds rows the filter hides, as they stay built. The pointer leads into built_ and holds
// only until a refresh replaces or removes that row, so it must not be stored. An unknown id gives
// null.
const ScanResultRowState* AppCachesViewModel::rowState(const QString& id) const {
    const auto found = built_.find(id.toStdString());
    return found == built_.end() ? nullptr : &found->second.state;
}

void AppCachesViewModel::toggleRow(const QString& id) {
    if (const auto* row = rowState(id)) {
        row->click();
    }
}

void AppCachesViewModel::resetToAutomatic(const QString& id) {
    // Not every row needs to have this handler set, so it is tested before the call.
    if (const auto* row = rowState(id); row != nullptr && row->onResetToAutomatic) {
        row->onResetToAutomatic();
    }
}

QVariantList AppCachesViewModel::menuEntries(const QString& id) {
    const auto* row = rowState(id);
    // The entries are kept because QML receives only titles and structure, not the actions. An
    // unknown id clears the kept menu, so no earlier row's action can be triggered through it.
    lastMenu_ = row != nullptr ? row->contextMenuEntries() : std::vector<ScanRowMenuEntry>{};
    return menuList(lastMenu_);
}

// Each step is an index one level deeper into the menu last given out by menuEntries(): the path
// 2, 0 means the first entry in the submenu of the third. An index out of range ends the call
// without running anything, and an empty path does nothing.
void AppCachesViewModel::triggerMenuEntry(const QVariantList& path) {
    const std::vector<ScanRowMenuEntry>* level = &lastMenu_;
    const ScanRowMenuEntry* entry = nullptr;
    for (const QVariant& step : path) {
        const int index = step.toInt();
        if (index < 0 || static_cast<std::size_t>(index) >= level->size()) {
            return;
        }
        entry = &(*level)[static_cast<std::size_t>(index)];
        level = &entry->submenu;
    }
    if (entry != nullptr && entry->action) {
        // The handler may refresh this model; keep it alive while it runs.
        const auto action = entry->action;
        action();
    }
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
