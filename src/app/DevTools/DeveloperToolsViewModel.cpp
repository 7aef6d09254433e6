/*
 * Turns the store's scan data and the saved filter and sort settings into ready-made values and
 * one flat, keyed row list for QML. Store changes, setting changes and some user actions lead to
 * refresh(), which asks the state class for a plan, rebuilds the cached values and rows from it,
 * and then emits changed(). While it builds the list it also fills two lookup maps, one for result
 * rows and one for project cards. The action methods get a row id back from QML, look it up in
 * those maps and pass the action to the row, the state or the store. They therefore act on what
 * the latest refresh() listed, and an id that is in neither map has no target.
 */
#include "app/DevTools/DeveloperToolsViewModel.hpp"

#include "app/Shell/DesktopWordsViewModel.hpp"
#include "app/Shell/SettingRefresh.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Screens/Lists/EmptyFilterPlaceholder.hpp"
#include "core/Screens/Shell/AppBadge.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

using RowPointer = ScanRowListModel::RowPointer;

// `list` leaves the switch by break, so the return below it serves both that case and a value
// outside the enum. With no default label, a compiler that checks enum switches can point out a
// newly added enumerator.
DeveloperToolsViewModel::Content shownContent(DeveloperToolsContent content) {
    switch (content) {
        case DeveloperToolsContent::scanning:
            return DeveloperToolsViewModel::Content::Scanning;
        case DeveloperToolsContent::notScanned:
            return DeveloperToolsViewModel::Content::NotScanned;
        case DeveloperToolsContent::emptyFilter:
            return DeveloperToolsViewModel::Content::EmptyFilter;
        case DeveloperToolsContent::noData:
            return DeveloperToolsViewModel::Content::NoData;
        case DeveloperToolsContent::list:
            break;
    }
    return DeveloperToolsViewModel::Content::List;
}

QString badgeToneName(AppBadge::Tone tone) {
    switch (tone) {
        case AppBadge::Tone::safe:
            return QStringLiteral("safe");
        case AppBadge::Tone::warning:
            return QStringLiteral("warning");
        case AppBadge::Tone::accent:
            return QStringLiteral("accent");
        case AppBadge::Tone::danger:
            return QStringLiteral("danger");
        case AppBadge::Tone::neutral:
            break;
    }
    return QStringLiteral("neutral");
}

// `projects` and `tool` share the final return. Tools have no header of their own, and rowKey()
// handles them before it gets here.
QString sectionKey(DeveloperListRowID::Kind kind) {
    switch (kind) {
        case DeveloperListRowID::Kind::simulators:
            return QStringLiteral("section-simulators");
        case DeveloperListRowID::Kind::runtimes:
            return QStringLiteral("section-runtimes");
        case DeveloperListRowID::Kind::projects:
        case DeveloperListRowID::Kind::tool:
            break;
    }
    return QStringLiteral("section-projects");
}

// Must spell a row's id exactly as refresh() does when it adds that row, because the scroll
// request looks the row up by this key. Tool keys therefore come from the same
// ToolEntry::rowKey(), and section keys from the function that header() uses.
QString rowKey(const DeveloperListRowID& id) {
    if (id.kind == DeveloperListRowID::Kind::tool) {
        return ScanListValues::text(DeveloperListPlan::ToolEntry{id.toolID, 0, false}.rowKey());
    }
    return sectionKey(id.kind);
}

// Builds a section header row. `permanent` adds the permanent-deletion note, and a missing note or
// status becomes an empty string, so the keys in `extra` are present on every header. `isFirst` is
// true only if the plan's first row is this very section: with a first row of kind runtimes, the
// runtimes header gets true and the others false. If a tool comes first, no header does.
RowPointer header(DeveloperListRowID::Kind kind, const std::string& title, bool permanent,
                  const std::optional<std::string>& status,
                  const std::optional<DeveloperListRowID>& first) {
    ScanRowItem item;
    item.id = sectionKey(kind);
    item.kind = QStringLiteral("header");
    item.title = ScanListValues::text(title);
    item.extra = {
        {QStringLiteral("note"),
         permanent ? ScanListValues::text(DeveloperToolsState::permanentDeletionNote())
                   : QString()},
        {QStringLiteral("status"), status ? ScanListValues::text(*status) : QString()},
        {QStringLiteral("isFirst"), first && first->kind == kind},
    };
    return std::make_shared<const ScanRowItem>(std::move(item));
}

// The caller supplies the id, which has to be unique within the list since rows are keyed by it.
RowPointer skeleton(int titleWidth, const QString& id) {
    ScanRowItem item;
    item.id = id;
    item.kind = QStringLiteral("skeleton");
    item.extra = {{QStringLiteral("titleWidth"), titleWidth}};
    return std::make_shared<const ScanRowItem>(std::move(item));
}

}  // namespace

// Each of the three subscriptions ends in the same refresh(), and the direct call fills the values
// once, before any change has been reported. The tokens are the last members of the class, so they
// are destroyed before the rows and the state that refresh() works on.
DeveloperToolsViewModel::DeveloperToolsViewModel(VorloStore& store, UserDefaults& defaults,
                                                 DeveloperToolsState::Hooks hooks, QObject* parent)
    : QObject(parent), store_(store), state_(store, defaults, std::move(hooks)), rows_(this) {
    storeToken_ = store_.subscribe([this] { refresh(); });
    filterToken_ = refreshOnSettingChange(defaults, DeveloperToolsState::filterKey, this,
                                          &DeveloperToolsViewModel::refresh);
    sortToken_ = refreshOnSettingChange(defaults, DeveloperToolsState::sortKey, this,
                                        &DeveloperToolsViewModel::refresh);
    refresh();
}

QString DeveloperToolsViewModel::lastScanHelp() const {
    return ScanListValues::text(ScanResultRowState::lastScanHelp());
}

QStringList DeveloperToolsViewModel::badgeTexts() const {
    QStringList texts;
    for (SafetyLevel level : {SafetyLevel::safe, SafetyLevel::medium, SafetyLevel::unknown}) {
        texts.append(ScanListValues::text(AppBadge::make(level).text));
    }
    return texts;
}

// The saved rows are read once and the plan is made from them. Later lookups take the same `saved`
// and `plan`, so a plan entry is resolved against the data it was planned from.
void DeveloperToolsViewModel::refresh() {
    const SafetyFilter filter = state_.currentFilter();
    const SortOption sort = state_.currentSort();
    const DeveloperLastScanRows saved = state_.savedRows();
    const DeveloperListPlan plan = state_.plan(saved);

    chips_ = ScanListValues::chips(filter, plan.chipCounts);
    filter_ = ScanListValues::text(rawValue(filter));
    sort_ = ScanListValues::text(rawValue(sort));
    sortLabel_ = ScanListValues::text(shortDisplayName(sort));
    // Replaced on each refresh, so the select-all actions work on the same plan as the control
    // that is shown.
    selectAllModel_.emplace(state_.selectAll(plan));
    selectAll_ = ScanListValues::selectAll(*selectAllModel_);
    showsControls_ = !state_.isAwaitingFirstScan(plan);
    totalRowCount_ = plan.totalRowCount;

    const DeveloperToolsContent content = state_.content(plan);
    content_ = shownContent(content);
    // Each content other than the empty filter gets the no-data texts, even when the list is
    // showing and nothing displays them.
    const auto texts = content == DeveloperToolsContent::emptyFilter
                           ? EmptyFilterPlaceholder::texts()
                           : DeveloperToolsState::noDataTexts(store_.scanPhase());
    emptyTitle_ = desktopText(texts.first);
    emptySubtitle_ = desktopText(texts.second);
    const bool scanning = content == DeveloperToolsContent::scanning;
    placeholder_ = ScanListValues::placeholder(
        ScanStatusPlaceholder::make(scanWaitStatus(store_.scanQueue(), ScanStep::cachesAndDevTools,
                                                   scanning || state_.isLoading()),
                                    ScanWaitCopy::devTools()));
    showsCleaningOverlay_ = state_.showsCleaningOverlay(plan);

    // The list: tools, simulators, runtimes, projects, each row keyed by its identity.
    std::vector<RowPointer> items;
    std::map<QString, ScanResultRowState> states;
    std::map<QString, Card> cards;
    // Adds one result row to the list and files its state under the same id, which is how an
    // action finds the row later. The order matters: the item is built before `row` is moved into
    // the map, and `item.id` is read before the item itself is moved. Symbol, icon and kind are
    // overwritten here, so an omitted kind or icon ends up empty.
    auto addRow = [&](const std::string& id, ScanResultRowState row, const QString& symbol,
                      const QString& kind = {}, const QVariantMap& icon = {}) {
        ScanRowItem item = ScanListValues::rowItem(id, row);
        item.symbol = symbol;
        item.icon = icon;
        item.kind = kind;
        states.insert_or_assign(item.id, std::move(row));
        items.push_back(std::make_shared<const ScanRowItem>(std::move(item)));
    };
    for (const auto& entry : plan.toolEntries) {
        // A lookup that yields null skips the entry, here and for simulators and runtimes below.
        if (const DevTool* tool = state_.tool(entry, saved)) {
            addRow(entry.rowKey(),
                   entry.isFromLastScan ? DeveloperToolsState::lastScanToolRow(*tool)
                                        : state_.liveToolRow(*tool),
                   QStringLiteral("hammer"), {},
                   ScanListValues::icon(BrandIconService::shared().rowIcon(*tool)));
        }
    }
    using Kind = DeveloperListRowID::Kind;
    using SimulatorRowKind = DeveloperToolsState::SimulatorRowKind;
    const QString deviceSymbol = QStringLiteral("ipad.and.iphone");
    if (plan.simulatorSectionVisible) {
        items.push_back(header(Kind::simulators, DeveloperToolsState::simulatorsTitle(), true,
                               std::nullopt, plan.firstRowID));
        for (const auto& entry : plan.sortedSimulators) {
            if (const SimulatorDevice* device = state_.simulator(entry, plan, saved)) {
                addRow(
                    "simulator-" + device->id.uuidString(),
                    state_.simulatorRow(*device, entry.isFromLastScan ? SimulatorRowKind::lastScan
                                                                      : SimulatorRowKind::live),
                    deviceSymbol);
            }
        }
        // These are indexes into the store's running devices, not ids, so they are used up within
        // the refresh() that made the plan. The "running-" prefix keeps a device's row here
        // distinct from a "simulator-" row with the same UUID.
        for (std::size_t i : plan.visibleRunningSimulators) {
            const SimulatorDevice& device = store_.runningSimulatorDevices()[i];
            addRow("running-simulator-" + device.id.uuidString(),
                   state_.simulatorRow(device, SimulatorRowKind::running), deviceSymbol);
        }
    }
    if (plan.runtimeSectionVisible) {
        items.push_back(header(Kind::runtimes, DeveloperToolsState::runtimesTitle(), true,
                               std::nullopt, plan.firstRowID));
        for (const auto& entry : plan.sortedRuntimes) {
            if (const SimulatorRuntime* runtime = state_.runtime(entry, plan, saved)) {
                addRow("runtime-" + runtime->id, state_.runtimeRow(*runtime, entry.isFromLastScan),
                       QStringLiteral("internaldrive"));
            }
        }
    }
    const bool searching = state_.showsProjectSkeletons();
    const auto searchStatus =
        searching ? std::optional<std::string>(DeveloperToolsState::projectSearchStatus(
                        DeveloperToolsState::liveProjectCount(plan)))
                  : std::nullopt;
    // While the search runs the header appears even without projects, as it carries the search
    // status and stands above the skeletons.
    if (!plan.projectRows.empty() || searching) {
        items.push_back(header(Kind::projects, DeveloperToolsState::projectsTitle(), false,
                               searchStatus, plan.firstRowID));
    }
    for (const auto& key : plan.projectRows) {
        ProjectCardState projectCard = state_.projectCard(key, plan, saved);
        // An empty id marks a card that could not be made, so neither a row nor a map entry is
        // added for it.
        if (projectCard.id.empty()) {
            continue;
        }
        const AppBadge badge = AppBadge::make(projectCard.level);
        ScanRowItem item;
        item.id = ScanListValues::text(key.id);
        item.kind = QStringLiteral("project");
        item.title = ScanListValues::text(projectCard.displayName);
        item.formattedSize = ScanListValues::text(projectCard.formattedSize);
        item.levelText = ScanListValues::text(badge.text);
        item.levelTone = badgeToneName(badge.tone);
        item.isFromLastScan = projectCard.isFromLastScan;
        // Cards from the last scan are for display: they can't be toggled, show a marker in place
        // of the checkbox and are dimmed to 0.55. The toggle methods below check the same flag
        // again.
        item.canToggle = !projectCard.isFromLastScan;
        item.hasMenu = true;
        item.checkboxSlot = projectCard.isFromLastScan ? QStringLiteral("lastScanMarker")
                                                       : QStringLiteral("checkbox");
        item.opacity = projectCard.isFromLastScan ? 0.55 : 1.0;
        item.symbol = QStringLiteral("folder");
        if (const ProjectGroup* group = state_.projectGroup(key, plan, saved)) {
            item.icon = ScanListValues::icon(BrandIconService::shared().rowIcon(*group));
        }
        item.extra = {
            {QStringLiteral("summary"), ScanListValues::text(projectCard.summary)},
            {QStringLiteral("selection"), ScanListValues::triStateName(projectCard.selection)},
            {QStringLiteral("isExpanded"), projectCard.isExpanded},
            {QStringLiteral("iconLabel"), ScanListValues::text(projectCard.iconAccessibilityLabel)},
            {QStringLiteral("accessibleName"),
             ScanListValues::text(projectCard.accessibilityLabel)},
            {QStringLiteral("accessibleHint"), ScanListValues::text(projectCard.accessibilityHint)},
            {QStringLiteral("checkboxLabel"),
             ScanListValues::text(projectCard.checkboxAccessibilityLabel)},
            {QStringLiteral("expandLabel"), ScanListValues::text(projectCard.expandButtonLabel)},
            {QStringLiteral("expandValue"), ScanListValues::text(projectCard.expandButtonValue)},
        };
        // The map key is the row id made from `key.id`, while the card keeps the group id that the
        // state and the store expect. Cards go into this map and not into `states`, so rowState()
        // finds nothing for a project.
        cards.insert_or_assign(item.id, Card{projectCard.id, projectCard.isFromLastScan});
        items.push_back(std::make_shared<const ScanRowItem>(std::move(item)));
        // Artefacts follow their card directly as ordinary result rows, so they are toggled
        // through toggleRow() and have their own menu. Their rows can be moved out because the
        // card is local to this loop pass.
        for (auto& artifact : projectCard.artifacts) {
            addRow(artifact.key, std::move(artifact.row), QString(), QStringLiteral("artifact"));
        }
    }
    // With no project found yet, three skeletons get the ids skeleton-140, skeleton-110 and
    // skeleton-160, so the widths must differ. Once there is a project, a single trailing one
    // remains below the cards.
    if (searching) {
        if (plan.projectRows.empty()) {
            for (int width : {140, 110, 160}) {
                items.push_back(skeleton(width, QStringLiteral("skeleton-%1").arg(width)));
            }
        } else {
            items.push_back(skeleton(130, QStringLiteral("skeleton-trailing")));
        }
    }
    // Both maps are replaced before the rows are applied, so code that reacts to the list change
    // already finds the states and cards of the new ids.
    rowStates_ = std::move(states);
    cards_ = std::move(cards);
    rows_.apply(std::move(items));

    const auto phase = store_.scanPhase();
    // Fires on the change to `completed` only: the first refresh in that phase scrolls, and later
    // ones find `lastPhase_` equal and leave the user's position alone. It comes after apply()
    // because the index is looked up in the new rows.
    if (phase == VorloStore::ScanPhase::completed && lastPhase_ != phase && plan.firstRowID) {
        emit scrollRequested(rows_.indexOf(rowKey(*plan.firstRowID)));
    }
    lastPhase_ = phase;
    emit changed();
}

void DeveloperToolsViewModel::selectFilter(const QString& raw) {
    if (ScanListValues::selectFilter(state_, raw)) {
        refresh();
    }
}

void DeveloperToolsViewModel::selectSort(const QString& raw) {
    if (ScanListValues::selectSort(state_, raw)) {
        refresh();
    }
}

// Uses the model built by the latest refresh() and doesn't refresh by itself.
void DeveloperToolsViewModel::toggleSelectAll() {
    ScanListValues::toggleSelectAll(selectAllModel_, state_);
}

void DeveloperToolsViewModel::applyCheckFirstLink() {
    ScanListValues::applyCheckFirstLink(selectAllModel_, state_);
}

// The pointer is into `rowStates_` and holds only until the next refresh() replaces the map, so
// look it up anew for each action and don't keep it. Null means the id is unknown or belongs to a
// card or header.
const ScanResultRowState* DeveloperToolsViewModel::rowState(const QString& id) const {
    const auto found = rowStates_.find(id);
    return found == rowStates_.end() ? nullptr : &found->second;
}

// Null for anything but a project card, which is how the methods below tell cards from result
// rows. The pointer has the same short life as the one from rowState().
const DeveloperToolsViewModel::Card* DeveloperToolsViewModel::card(const QString& id) const {
    const auto found = cards_.find(id);
    return found == cards_.end() ? nullptr : &found->second;
}

void DeveloperToolsViewModel::toggleRow(const QString& id) {
    ScanListValues::toggleRow(rowState(id));
}

void DeveloperToolsViewModel::resetToAutomatic(const QString& id) {
    ScanListValues::resetRowToAutomatic(rowState(id));
}

void DeveloperToolsViewModel::toggleProjectSelection(const QString& id) {
    if (const Card* found = card(id); found != nullptr && !found->isFromLastScan) {
        state_.toggleProjectEligibleSelection(found->groupID);
    }
}

// Refreshes directly because a card's artefacts are rows of the flat list, so the list has to be
// rebuilt for them to appear or go.
void DeveloperToolsViewModel::toggleProjectExpanded(const QString& id) {
    if (const Card* found = card(id); found != nullptr && !found->isFromLastScan) {
        state_.toggleProjectExpanded(found->groupID);
        refresh();
    }
}

// Cards are tried first, then result rows. An id found in neither opens an empty menu, which also
// replaces the one opened before.
QVariantList DeveloperToolsViewModel::menuEntries(const QString& id) {
    if (const Card* found = card(id)) {
        return menu_.open(state_.projectMenuEntries(found->groupID, found->isFromLastScan));
    }
    const auto* row = rowState(id);
    return menu_.open(row != nullptr ? row->contextMenuEntries() : std::vector<ScanRowMenuEntry>{});
}

// The path names no row, so it is resolved by the menu that menuEntries() opened last. Call that
// first.
void DeveloperToolsViewModel::triggerMenuEntry(const QVariantList& path) {
    menu_.trigger(path);
}

// A card from the last scan is left alone, and the nested check keeps it from falling through to
// the result-row branch.
void DeveloperToolsViewModel::excludeFromScans(const QString& id) {
    if (const Card* found = card(id)) {
        if (!found->isFromLastScan) {
            store_.excludeProjectGroupFromScans(found->groupID);
        }
    } else {
        ScanListValues::excludeRowFromScans(rowState(id));
    }
}

// Works for cards from the last scan too, unlike the toggles. The group id serves as the path to
// reveal, and copyPath() uses it the same way.
void DeveloperToolsViewModel::showInFinder(const QString& id) {
    if (const Card* found = card(id)) {
        FinderReveal::show(found->groupID);
    } else if (const auto* row = rowState(id)) {
        row->accessibilityShowInFinder();
    }
}

void DeveloperToolsViewModel::copyPath(const QString& id) {
    if (const Card* found = card(id)) {
        FinderReveal::copyPaths({found->groupID});
    } else if (const auto* row = rowState(id)) {
        row->accessibilityCopyPath();
    }
}

}  // namespace vorlo
