/*
 * Holds what the uninstaller page draws for apps, leftovers and command line tools, and passes the
 * page's actions on to the store. Nearly all drawn state is rebuilt in refresh, which reads the
 * inputs, settles section and sort, builds the rows and then emits changed. Search and sort live
 * in view_, so their setters call refresh themselves, while store and defaults changes come back
 * through the two subscriptions. Actions on groups use the inputs and entries of the last refresh,
 * so they act on what was shown.
 */
#include "app/Uninstaller/UninstallViewModel.hpp"

#include <algorithm>
#include <optional>

#include "app/Lists/ScanListValues.hpp"
#include "app/Uninstaller/UninstallItemRowValues.hpp"
#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Screens/Shell/AppFoldersPopover.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"
#include "core/Screens/Uninstaller/AppGroupFan.hpp"
#include "core/Screens/Uninstaller/AppGroupSelection.hpp"
#include "core/Screens/Uninstaller/AppListRow.hpp"
#include "core/Screens/Uninstaller/AppTile.hpp"
#include "core/Screens/Uninstaller/UninstallAppViewMode.hpp"
#include "core/Screens/Uninstaller/UninstallItemRow.hpp"
#include "core/Screens/Uninstaller/UninstallLeftoversState.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

using RowPointer = ScanRowListModel::RowPointer;

QString optionalQString(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

// Rows of several kinds share one model, so callers keep the ids apart with prefixes and suffixes,
// such as "row:0" for a grid row, "tray:" plus the group's id for an opened group, and "#note"
// after an entry's id for its note.
RowPointer row(QString id, QString kind, QVariantMap extra) {
    auto item = std::make_shared<ScanRowItem>();
    item->id = std::move(id);
    item->kind = std::move(kind);
    item->extra = std::move(extra);
    return item;
}

// Three different reasons for an empty page fold into Empty here; emptyStateOf then picks the text
// from the same content value. A further case mapped to Empty needs its text there too, or the
// page gets an empty map.
UninstallViewModel::AppsContent shownAppsContent(UninstallAppsContent content) {
    using Shown = UninstallViewModel::AppsContent;
    switch (content) {
        case UninstallAppsContent::scanPlaceholder:
            return Shown::Placeholder;
        case UninstallAppsContent::scanning:
            return Shown::Scanning;
        case UninstallAppsContent::noAppsFound:
        case UninstallAppsContent::vorloNotListed:
        case UninstallAppsContent::noMatch:
            return Shown::Empty;
        case UninstallAppsContent::nothing:
            return Shown::Nothing;
        case UninstallAppsContent::apps:
            break;
    }
    return Shown::Apps;
}

QVariantMap emptyStateOf(UninstallAppsContent content, const std::string& query) {
    // Passing {} for the detail or the action makes an empty string, so the map has its five keys
    // even when there is no detail or no button.
    auto make = [](const char* symbol, std::string title, std::string detail, std::string action,
                   const char* actionSymbol) {
        return QVariantMap{{QStringLiteral("symbol"), QString::fromUtf8(symbol)},
                           {QStringLiteral("title"), QString::fromStdString(title)},
                           {QStringLiteral("detail"), QString::fromStdString(detail)},
                           {QStringLiteral("actionTitle"), QString::fromStdString(action)},
                           {QStringLiteral("actionSymbol"), QString::fromUtf8(actionSymbol)}};
    };
    switch (content) {
        case UninstallAppsContent::noAppsFound:
            return make("app.badge", Bundle::localizedString("No apps found"),
                        Bundle::localizedString(
                            "Glimbrook looks in Applications, your home Applications folder, the "
                            "Applications folder on each drive, and folders you add in Settings."),
                        {}, "");
        case UninstallAppsContent::vorloNotListed:
            return make("trash", Bundle::localizedString("Glimbrook isn\u2019t listed here"), {},
                        Bundle::localizedString("Uninstall Glimbrook…"), "");
        case UninstallAppsContent::noMatch:
            return make("magnifyingglass",
                        Bundle::localizedFormat("No app matches \u201c%@\u201d", {query}),
                        Bundle::localizedString("If it\u2019s on a drive or in another folder, add "
                                                "that folder and Glimbrook lists it."),
                        Bundle::localizedString("Add folder…"), "folder.badge.plus");
        default:
            return {};
    }
}

// The loop is bounded by the placements and not by the apps, so the fan shows as many icons as
// AppGroupFan hands out positions. Indexing ordered with the same i relies on placements returning
// no more positions than the count it was given.
QVariantList fanValues(const std::vector<InstalledApp>& apps, const std::string& groupName,
                       double side, bool compact, bool spread) {
    const auto ordered = AppGroupFan::ordered(apps, groupName);
    const auto placed =
        AppGroupFan::placements(static_cast<int>(ordered.size()), side, spread, compact);
    QVariantList fan;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        fan.push_back(
            QVariantMap{{QStringLiteral("icon"), QString::fromStdString(ordered[i].bundleURL)},
                        {QStringLiteral("id"), QString::fromStdString(ordered[i].id())},
                        {QStringLiteral("degrees"), placed[i].degrees},
                        {QStringLiteral("offset"), placed[i].offset}});
    }
    return fan;
}

}  // namespace

UninstallViewModel::UninstallViewModel(VorloStore& store, UserDefaults& defaults,
                                       UninstallerSources sources, QObject* parent)
    : QObject(parent),
      store_(store),
      defaults_(defaults),
      sources_(std::move(sources)),
      listRows_(this),
      gridRows_(this),
      leftoverRows_(this),
      tools_(store) {
    // The clock has to be set before the first refresh, because building app rows calls now() for
    // the activity labels.
    now = [] { return std::chrono::system_clock::now(); };
    storeToken_ = store_.subscribe([this] { refresh(); });
    // Only the view mode and the leftovers sort affect what is built here; changes to other keys
    // do not cause a rebuild.
    defaultsToken_ = defaults_.onChange([this](const std::string& key) {
        if (key == uninstallViewModeKey || key == UninstallLeftoversState::sortKey) {
            refresh();
        }
    });
    refresh();
}

QVariantList UninstallViewModel::viewModes() const {
    QVariantList modes;
    // The raw value is the text selectViewMode parses back into a mode, so both must use the same
    // spelling.
    for (auto mode : allUninstallAppViewModes) {
        modes.push_back(
            QVariantMap{{QStringLiteral("raw"), ScanListValues::text(rawValue(mode))},
                        {QStringLiteral("label"), QString::fromStdString(label(mode))},
                        {QStringLiteral("symbol"), ScanListValues::text(symbolName(mode))}});
    }
    return modes;
}

QVariantList UninstallViewModel::leftoversSortOptions() const {
    return ScanListValues::sortOptions();
}

QString UninstallViewModel::appFolderAlertTitle() const {
    return QString::fromStdString(Bundle::localizedString("Glimbrook can\u2019t add that folder"));
}

QString UninstallViewModel::lastScanHelp() const {
    return QString::fromStdString(ScanResultRowState::lastScanHelp());
}

QString UninstallViewModel::chooserTitle() const {
    return QString::fromStdString(AppFoldersPopover::chooserTitle());
}

QString UninstallViewModel::chooserPrompt() const {
    return QString::fromStdString(AppFoldersPopover::chooserPrompt());
}

QString UninstallViewModel::chooserStartFolder() const {
    return QString::fromStdString(AppFoldersPopover::chooserStartFolder());
}

void UninstallViewModel::refresh() {
    // This method writes to the store midway, when it clears the focus or moves the section, and a
    // notification sent during that write would start a second refresh on half-built state. Such a
    // nested call is dropped. Nothing is lost by it, since the inputs are read after those writes.
    if (refreshing_) {
        return;
    }
    refreshing_ = true;
    // A focus from outside becomes the search, once.
    if (auto focus = store_.uninstallerFocus()) {
        // The query and focus in force are handed to focusUndo_ before they are overwritten, so
        // that reviewCancelled can bring them back.
        focusUndo_.focusApplied(*focus, view_.appSearchQuery, view_.focusedSearch);
        view_.focusedSearch = focus;
        view_.appSearchQuery = focus->name;
        // If the focus stayed in the store, every later refresh would put its name back over what
        // the user types.
        store_.setUninstallerFocus(std::nullopt);
    }
    inputs_ = sources_.read(store_);
    // Read again only when a change handler moved the section or the sort: a
    // keystroke in the search reads and filters the apps once.
    std::optional<UninstallViewState> settledState(std::in_place, inputs_, view_);
    if (applyChangeHandlers(*settledState)) {
        // The state made from the old inputs is dropped before inputs_ is overwritten, then built
        // anew. For example, when the leftovers tab vanishes while it is open, the first state
        // still describes the leftovers section and the second one the installed apps.
        settledState.reset();
        inputs_ = sources_.read(store_);
        settledState.emplace(inputs_, view_);
    }
    const UninstallViewState& settled = *settledState;

    section_ = ScanListValues::text(rawValue(inputs_.section));
    showsControls_ = settled.showsControls();
    showsSectionTabs_ = settled.showsSectionTabs();
    sectionTabs_.clear();
    for (auto section : allUninstallSections) {
        // Installed apps always get a tab; the other two sections get one only while their segment
        // is shown.
        if ((section == UninstallSection::leftovers && !settled.showsLeftoversSegment()) ||
            (section == UninstallSection::commandLineTools &&
             !settled.showsCommandLineToolsSegment())) {
            continue;
        }
        // A missing count gives an empty text, which is not the same as a count of 0, shown as
        // "0".
        const auto count = settled.sectionCount(section);
        sectionTabs_.push_back(
            QVariantMap{{QStringLiteral("raw"), ScanListValues::text(rawValue(section))},
                        {QStringLiteral("label"), QString::fromStdString(label(section))},
                        {QStringLiteral("symbol"), ScanListValues::text(symbolName(section))},
                        {QStringLiteral("count"), count ? QString::number(*count) : QString()},
                        {QStringLiteral("accessibleName"),
                         QString::fromStdString(settled.sectionAccessibilityLabel(section))}});
    }
    showsAppToolbar_ = settled.showsAppToolbar();

    const AppSortOption current = settled.currentSort();
    sortOptions_.clear();
    const auto offered = settled.offeredSorts();
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const auto option = offered[i];
        sortOptions_.push_back(
            QVariantMap{{QStringLiteral("raw"), ScanListValues::text(rawValue(option))},
                        {QStringLiteral("title"), QString::fromStdString(displayName(option))},
                        {QStringLiteral("enabled"), settled.isSortEnabled(option)}});
        // The index refers to the list of offered sorts, not to all sorts: if the current sort is
        // the third one offered, sortIndex_ becomes 2. It is written only on a match, so it relies
        // on the current sort being among those offered.
        if (option == current) {
            sortIndex_ = static_cast<int>(i);
        }
    }
    sortLabel_ = QString::fromStdString(shortDisplayName(current));
    sortValue_ = QString::fromStdString(displayName(current));
    const auto storedMode = defaults_.stringForKey(uninstallViewModeKey);
    // A missing stored mode, or one that does not parse, falls back to the grid.
    viewMode_ =
        ScanListValues::text(rawValue(uninstallAppViewModeFromRawValue(storedMode.value_or(""))
                                          .value_or(UninstallAppViewMode::grid)));

    // viewMode_ and inputs_ must be up to date by now: buildApps chooses between list and grid by
    // the first and sizes its row caches by the second.
    buildApps(settled);
    buildLeftovers(inputs_);
    // The skeleton stands in only while there are no tools to show, so a new scan does not hide
    // tools that are already listed.
    showsToolsSkeleton_ =
        inputs_.commandLineToolCount == 0 && inputs_.isCommandLineToolsScanPending;
    // The flag is cleared before the signal, so a listener that reacts by changing the search or
    // the sort gets a full refresh and is not turned away.
    refreshing_ = false;
    emit changed();
}

// Compares this state with the one remembered from the last refresh and reacts only when something
// has gone away. If the leftovers segment was shown, is now gone and its section is still
// selected, the section moves to the installed apps. The result tells refresh that the state it
// holds is out of date.
bool UninstallViewModel::applyChangeHandlers(const UninstallViewState& state) {
    const bool leftovers = state.showsLeftoversSegment();
    const bool tools = state.showsCommandLineToolsSegment();
    bool changed = false;
    if (showedLeftovers_ && !leftovers && inputs_.section == UninstallSection::leftovers) {
        store_.setUninstallSection(UninstallSection::installedApps);
        changed = true;
    }
    if (showedTools_ && !tools && inputs_.section == UninstallSection::commandLineTools) {
        store_.setUninstallSection(UninstallSection::installedApps);
        changed = true;
    }
    const bool measured = inputs_.hasMeasuredAllRemovableTotals;
    // Sorts that need every app's total cannot be kept once the totals are incomplete, so the sort
    // falls back to name. The choice itself is overwritten, so the earlier sort does not return on
    // its own when measuring is complete again.
    if (hadMeasuredAll_ && !measured && needsFullMeasurement(view_.selectedSort)) {
        view_.selectedSort = AppSortOption::nameAZ;
        changed = true;
    }
    // Stored only after the comparisons above, because these values are what the next refresh
    // compares with.
    showedLeftovers_ = leftovers;
    showedTools_ = tools;
    hadMeasuredAll_ = measured;
    return changed;
}

// Gathers what appValues needs to draw one app. The cached rows are made from these inputs alone,
// so a new value that depends on the state has to be carried here as well; otherwise a kept row
// could go on showing the old one.
AppRowCache::Inputs UninstallViewModel::appRowInputs(const UninstallViewState& state,
                                                     const InstalledApp& app) const {
    AppRowCache::Inputs inputs;
    inputs.app = app;
    inputs.fromLastScan = state.isFromLastScan(app);
    // The size lookup takes the flag worked out just before it, so these two lines cannot change
    // places.
    inputs.size = state.displayedSize(app, inputs.fromLastScan);
    // The finished label is stored and not the time, so the passing of time alters the inputs only
    // when the wording changes.
    inputs.activity = state.activityLabel(app, now());
    inputs.selected = state.isSelected(app);
    return inputs;
}

// Serves the tray's cells, which are built afresh at each refresh and do not go through a row
// cache.
QVariantMap UninstallViewModel::appValues(const UninstallViewState& state,
                                          const InstalledApp& app) const {
    return appValues(appRowInputs(state, app));
}

QVariantMap UninstallViewModel::appValues(const AppRowCache::Inputs& inputs) const {
    const InstalledApp& app = inputs.app;
    const bool fromLastScan = inputs.fromLastScan;
    const AppRowSize& size = inputs.size;
    const auto& activity = inputs.activity;
    const bool selected = inputs.selected;
    // There are two separate last-scan flags: sizeMuted follows the size being shown, while
    // isFromLastScan follows the app itself and also selects the row's help text.
    QVariantMap values{
        {QStringLiteral("id"), QString::fromStdString(app.id())},
        {QStringLiteral("kind"), QStringLiteral("app")},
        {QStringLiteral("name"), QString::fromStdString(app.name)},
        {QStringLiteral("bundlePath"), QString::fromStdString(app.bundleURL)},
        {QStringLiteral("location"), QString::fromStdString(AppListRow::locationLine(app))},
        {QStringLiteral("sizeText"), QString::fromStdString(AppListRow::sizeText(size))},
        {QStringLiteral("sizeMuted"), size.isFromLastScan},
        {QStringLiteral("activity"), optionalQString(activity)},
        {QStringLiteral("isSelected"), selected},
        {QStringLiteral("isFromLastScan"), fromLastScan},
        {QStringLiteral("hasDrive"), app.volumeName.has_value()},
        {QStringLiteral("rowLabel"),
         QString::fromStdString(AppListRow::accessibilityLabel(app, size, activity))},
        {QStringLiteral("tileLabel"),
         QString::fromStdString(AppTile::accessibilityLabel(app, size, activity))},
        {QStringLiteral("accessibleValue"),
         QString::fromStdString(AppListRow::accessibilityValue(fromLastScan))},
        {QStringLiteral("rowHelp"),
         fromLastScan ? lastScanHelp() : QString::fromStdString(app.name)},
        {QStringLiteral("tileHelp"),
         QString::fromStdString(AppTile::help(app, activity, fromLastScan))}};
    // The key exists only on rows inside a group; elsewhere it is missing, not false.
    if (inputs.isMember) {
        values.insert(QStringLiteral("isMember"), true);
    }
    return values;
}

// Room for a row of every app, and as many again for rows of apps that moved
// into or out of a suite: the rows kept stay in proportion to the apps.
qsizetype UninstallViewModel::keptAppRows() const {
    // With 80 installed apps and 20 from the last scan, this gives 2 * (80 + 20) = 200 rows.
    return 2 * static_cast<qsizetype>(inputs_.installedApps.size() + inputs_.lastScanApps.size());
}

// Gets an app's row through the cache, keyed by id. The id and the app are separate arguments
// because a group member's row is not named by the app's id alone.
RowPointer UninstallViewModel::appRow(AppRowCache& cache, const QString& id,
                                      const UninstallViewState& state, const InstalledApp& app,
                                      bool isMember) const {
    AppRowCache::Inputs inputs = appRowInputs(state, app);
    // Set before the inputs reach the cache, so that it counts as part of what the row was made
    // from.
    inputs.isMember = isMember;
    // The lambda holds id by reference, so the cache may run it only during this call and must not
    // store it.
    return cache.row(id, std::move(inputs), [this, &id](const AppRowCache::Inputs& made) {
        return row(id, QStringLiteral("app"), appValues(made));
    });
}

QVariantMap UninstallViewModel::groupValues(const UninstallViewState& state,
                                            const AppListEntry& entry) const {
    // The entry must be a group, since the pointer is dereferenced unchecked; callers test isGroup
    // first.
    const AppSuiteGroup& group = *entry.group();
    const auto apps = entry.apps();
    const AppRowSize size = state.displayedSize(apps);
    const auto selection = state.groupSelection(apps);
    const int picked = state.pickedCount(apps);
    const int count = static_cast<int>(apps.size());
    const QString groupID = QString::fromStdString(group.id);
    // The wording turns to "Clear" only when the whole group is selected. A partly selected group
    // still says "Select".
    const bool all = selection == SelectAllTriState::all;
    // Without an uninstaller, the note at the end of the map is an invalid QVariant, and
    // buildListRows tests exactly that to decide whether to add a note row.
    const auto uninstaller = UninstallViewState::uninstaller(group, apps);
    // Each fan is computed both closed and spread, at side 26 in compact form and at side 46 in
    // full form, so the view finds all four layouts in the map and can switch between them without
    // a refresh.
    return {
        {QStringLiteral("id"), QString::fromStdString(entry.id())},
        {QStringLiteral("kind"), QStringLiteral("group")},
        {QStringLiteral("groupId"), groupID},
        {QStringLiteral("name"), QString::fromStdString(group.name)},
        {QStringLiteral("detail"),
         QString::fromStdString(AppGroupFan::detailLine(group, count, picked))},
        {QStringLiteral("countLine"),
         QString::fromStdString(AppGroupSelection::countLine(count, picked))},
        {QStringLiteral("tileSizeText"),
         QString::fromStdString(AppGroupFan::tileSizeText(count, size))},
        {QStringLiteral("sizeText"), QString::fromStdString(AppListRow::sizeText(size))},
        {QStringLiteral("sizeMuted"), size.isFromLastScan},
        {QStringLiteral("activity"), optionalQString(state.activityLabel(apps, now()))},
        {QStringLiteral("selection"), ScanListValues::triStateName(selection)},
        {QStringLiteral("canSelect"), !state.liveIDs(apps).empty()},
        {QStringLiteral("isExpanded"), inputs_.expandedListAppGroupIDs.contains(group.id)},
        {QStringLiteral("isOpen"), inputs_.openGridAppGroupID == group.id},
        {QStringLiteral("fan"), fanValues(apps, group.name, 26, true, false)},
        {QStringLiteral("fanSpread"), fanValues(apps, group.name, 26, true, true)},
        {QStringLiteral("tileFan"), fanValues(apps, group.name, 46, false, false)},
        {QStringLiteral("tileFanSpread"), fanValues(apps, group.name, 46, false, true)},
        {QStringLiteral("accessibleName"),
         QString::fromStdString(AppGroupFan::accessibilityLabel(group, count))},
        {QStringLiteral("selectLabel"),
         QString::fromStdString(Bundle::localizedFormat("Select every app in %@", {group.name}))},
        {QStringLiteral("selectHelp"),
         QString::fromStdString(Bundle::localizedFormat(
             all ? "Clear every app in %@" : "Select every app in %@", {group.name}))},
        {QStringLiteral("selectActionName"),
         QString::fromStdString(Bundle::localizedString(all ? "Clear every app in the group"
                                                            : "Select every app in the group"))},
        {QStringLiteral("folderPath"), QString::fromStdString(group.id)},
        {QStringLiteral("note"),
         uninstaller
             ? QVariant(QVariantMap{
                   {QStringLiteral("text"),
                    QString::fromStdString(Bundle::localizedFormat(
                        "%@ comes with its own uninstaller.", {group.name}))},
                   {QStringLiteral("buttonTitle"), QString::fromStdString(Bundle::localizedFormat(
                                                       "Open %@", {uninstaller->name}))},
                   {QStringLiteral("path"), QString::fromStdString(uninstaller->bundleURL)}})
             : QVariant()}};
}

QVariantMap UninstallViewModel::trayValues(const UninstallViewState& state,
                                           const AppListEntry& entry) const {
    // The tray starts from the group's own map, so it offers the same selection, note and fan
    // values as the group's tile.
    QVariantMap tray = groupValues(state, entry);
    QVariantList rows;
    const auto apps = entry.apps();
    // Cuts the apps into rows of four. Ten apps start rows at 0, 4 and 8 and give 4, 4 and 2
    // cells; std::min keeps the last row from reading past the end.
    for (std::size_t start = 0; start < apps.size(); start += 4) {
        QVariantList cells;
        for (std::size_t i = start; i < std::min(start + 4, apps.size()); ++i) {
            cells.push_back(appValues(state, apps[i]));
        }
        rows.push_back(cells);
    }
    tray.insert(QStringLiteral("rows"), rows);
    // Inserting under an existing key replaces its value, so this name, which includes the number
    // of apps, takes the place of the one from groupValues.
    tray.insert(QStringLiteral("accessibleName"),
                QString::fromStdString(Bundle::localizedFormat(
                    "%@, %lld apps", {entry.group()->name, std::to_string(apps.size())})));
    return tray;
}

void UninstallViewModel::buildApps(const UninstallViewState& state) {
    const auto content = state.appsContent();
    appsContent_ = shownAppsContent(content);
    emptyState_ = emptyStateOf(content, view_.appSearchQuery);
    // Once the content is scanning, the status is fixed to scanning; in the other cases it is
    // worked out from the scan queue's state for the apps step.
    placeholder_ = ScanListValues::placeholder(
        content == UninstallAppsContent::scanning
            ? ScanStatusPlaceholder::make(ScanWaitStatus{ScanWaitStatus::Kind::scanning, {}},
                                          ScanWaitCopy::apps())
            : ScanStatusPlaceholder::make(scanWaitStatus(store_.scanQueue(), ScanStep::apps, false),
                                          ScanWaitCopy::apps()));
    // Kept as a member because entryOf looks groups up here when the user clicks, after the
    // refresh has ended. Only entries that pass the current filter are in it.
    entries_ = state.filteredEntries();
    // Only the view mode shown gets its rows: the other view holds no model
    // while hidden, and takes its rows, unanimated, when it is shown.
    if (viewMode_ == ScanListValues::text(rawValue(UninstallAppViewMode::list))) {
        buildListRows(state);
    } else {
        buildGridRows(state);
    }
}

void UninstallViewModel::buildListRows(const UninstallViewState& state) {
    std::vector<RowPointer> list;
    for (const auto& entry : entries_) {
        // An entry that is not a group stands for a single app, hence front().
        if (!entry.isGroup()) {
            list.push_back(appRow(listAppRows_, QString::fromStdString(entry.id()), state,
                                  entry.apps().front(), false));
            continue;
        }
        QVariantMap group = groupValues(state, entry);
        const bool expanded = group.value(QStringLiteral("isExpanded")).toBool();
        list.push_back(row(QString::fromStdString(entry.id()), QStringLiteral("group"), group));
        // A closed group adds just its own row; the note and the members follow only when it is
        // expanded.
        if (!expanded) {
            continue;
        }
        if (group.value(QStringLiteral("note")).isValid()) {
            list.push_back(row(QString::fromStdString(entry.id()) + QStringLiteral("#note"),
                               QStringLiteral("note"),
                               group.value(QStringLiteral("note")).toMap()));
        }
        // The member's id joins the entry's id and the app's: app Y in entry "group:X" becomes
        // "group:X/Y". The same app listed outside the group has another id, so the cache does not
        // mix up the two rows.
        for (const auto& app : entry.apps()) {
            list.push_back(appRow(listAppRows_,
                                  QString::fromStdString(entry.id()) + QStringLiteral("/") +
                                      QString::fromStdString(app.id()),
                                  state, app, true));
        }
    }
    // Runs after the loop, when all app rows of this pass have been requested, and passes on the
    // current limit.
    listAppRows_.settle(keptAppRows());
    listRows_.apply(std::move(list));
}

void UninstallViewModel::buildGridRows(const UninstallViewState& state) {
    std::vector<RowPointer> grid;
    for (const auto& gridRow : state.gridRows()) {
        QVariantList cells;
        // Points into the grid row being visited and is used before the next one starts, so it
        // does not outlive the entries.
        const AppListEntry* open = nullptr;
        for (const auto& entry : gridRow.entries) {
            if (entry.isGroup()) {
                cells.push_back(groupValues(state, entry));
                if (inputs_.openGridAppGroupID == entry.group()->id) {
                    open = &entry;
                }
            } else {
                // The cache returns a whole row item, but a cell is only a map inside a grid row,
                // so just the extra values are taken.
                cells.push_back(appRow(gridCells_, QString::fromStdString(entry.id()), state,
                                       entry.apps().front(), false)
                                    ->extra);
            }
        }
        // The id comes from the row's start position and not from its apps, so a row starting at
        // index 4 stays "row:4" even when a search puts other apps into it.
        grid.push_back(row(
            QStringLiteral("row:") + QString::number(gridRow.startIndex), QStringLiteral("gridRow"),
            {{QStringLiteral("cells"), cells}, {QStringLiteral("pad"), gridRow.leadingPad()}}));
        // The tray comes directly below the row that holds the open group. If the filter hides
        // that group, no tray is added.
        if (open != nullptr) {
            grid.push_back(row(QStringLiteral("tray:") + QString::fromStdString(open->group()->id),
                               QStringLiteral("tray"), trayValues(state, *open)));
        }
    }
    gridCells_.settle(keptAppRows());
    gridRows_.apply(std::move(grid));
}

void UninstallViewModel::buildLeftovers(const UninstallerInputs& inputs) {
    const auto raw = defaults_.stringForKey(UninstallLeftoversState::sortKey);
    const SortOption sort = UninstallLeftoversState::sortFromRaw(raw.value_or(""));
    UninstallLeftoversState state(inputs.orphanLeftovers, inputs.lastScanOrphanLeftovers,
                                  inputs.orphanSelectedIDs, sort);
    leftoversSort_ = ScanListValues::text(rawValue(sort));
    leftoversSortLabel_ = QString::fromStdString(shortDisplayName(sort));
    // Anything there is to list wins over a pending scan; the skeleton appears only when the list
    // is empty and results may still come.
    leftoversContent_ = !state.isEmpty()                ? LeftoversContent::List
                        : inputs.isLeftoversScanPending ? LeftoversContent::Skeleton
                                                        : LeftoversContent::Empty;
    // Remembered so that toggleLeftoversSelectAll carries out the change that belongs to the
    // checkbox as it was last drawn.
    leftoversSelectAllChange_ = state.selectAllChange();
    leftoversSelectAll_ = ScanListValues::selectAll(state.selectAllState(), state.hasLiveRows());

    std::vector<RowPointer> rows;
    bool first = true;
    for (const auto& section : state.orphanSections()) {
        // The header's id is made from the number behind the reason, so a reason with value 2
        // gives "section:2". This relies on each reason having one section at most.
        rows.push_back(row(QStringLiteral("section:") + ScanListValues::text(std::to_string(
                                                            static_cast<int>(section.reason))),
                           QStringLiteral("header"),
                           {{QStringLiteral("title"),
                             QString::fromStdString(leftoverSectionTitle(section.reason))},
                            {QStringLiteral("isFirst"), first}}));
        first = false;
        for (const auto& item : section.items) {
            const bool fromLastScan = state.isFromLastScan(item);
            // An item known only from the last scan is drawn unticked even if its id is still
            // among the selected ones.
            const bool ticked = !fromLastScan && inputs.orphanSelectedIDs.contains(item.id());
            rows.push_back(
                row(QString::fromStdString(item.id()), QStringLiteral("item"),
                    uninstallItemRowValues(item, {.isSelected = ticked,
                                                  .togglesOnRowTap = UninstallItemRow::tapsToggle(
                                                      !fromLastScan, false, fromLastScan),
                                                  .showsShortLocation = true,
                                                  .isFromLastScan = fromLastScan})));
        }
    }
    leftoverRows_.apply(std::move(rows));
}

void UninstallViewModel::setSearchQuery(const QString& query) {
    const std::string next = query.toStdString();
    // Unchanged text stops here, so a text field that writes back the value it was just given does
    // not cause another refresh.
    if (next == view_.appSearchQuery) {
        return;
    }
    view_.appSearchQuery = next;
    // Editing the search ends a focus from outside.
    if (view_.focusedSearch && next != view_.focusedSearch->name) {
        view_.focusedSearch.reset();
    }
    refresh();
}

void UninstallViewModel::reviewCancelled() {
    // This is a reference to the store's own set, not a copy; the call that clears the selection
    // below therefore builds a separate list from it first.
    const auto& selection = store_.uninstall().selectedAppIDs;
    auto restore = focusUndo_.reviewCancelled(view_.appSearchQuery, selection);
    // Nothing to restore means that the search and the selection stay as they are.
    if (!restore) {
        return;
    }
    view_.appSearchQuery = std::move(restore->query);
    view_.focusedSearch = std::move(restore->focusedSearch);
    // Clearing comes before restoring, so the result is exactly the saved selection. With A and B
    // selected now and B and C saved, the set goes to empty and then to B and C; in the other
    // order, A and B would be removed last and B would be lost.
    store_.setAppsSelected({selection.begin(), selection.end()}, false);
    store_.setAppsSelected({restore->selection.begin(), restore->selection.end()}, true);
    refresh();
}

void UninstallViewModel::appeared() {
    // All three scans are requested whichever section is open, since the page also shows tabs and
    // counts for the others.
    store_.requestScanIfNeeded({ScanStep::apps, ScanStep::leftovers, ScanStep::commandLineTools});
    refresh();
}

void UninstallViewModel::selectSection(const QString& raw) {
    // Text that names no section is ignored. There is no refresh here because the store's
    // notification brings the change back.
    if (auto section = uninstallSectionFromRawValue(raw.toStdString())) {
        store_.setUninstallSection(*section);
    }
}

void UninstallViewModel::selectSort(const QString& raw) {
    auto option = appSortOptionFromRawValue(raw.toStdString());
    // The sort lives in view_ and not in the store, so nothing else would trigger the refresh
    // below; unknown text or the sort already chosen makes it unnecessary.
    if (!option || *option == view_.selectedSort) {
        return;
    }
    view_.selectedSort = *option;
    refresh();
}

void UninstallViewModel::selectViewMode(const QString& raw) {
    if (auto mode = uninstallAppViewModeFromRawValue(raw.toStdString())) {
        // Writing the default is enough: the observer set up in the constructor sees this key and
        // refreshes.
        defaults_.setString(uninstallViewModeKey, std::string(rawValue(*mode)));
    }
}

void UninstallViewModel::toggleApp(const QString& id) {
    store_.toggleAppSelected(id.toStdString());
}

// Takes the group's own id and adds the "group:" prefix that entry ids have. The entry is returned
// by value, so it stays valid when a refresh replaces entries_ while the caller still uses it. A
// group that the search has filtered out is not found.
std::optional<AppListEntry> UninstallViewModel::entryOf(const QString& groupID) const {
    const std::string wanted = "group:" + groupID.toStdString();
    for (const auto& entry : entries_) {
        if (entry.id() == wanted) {
            return entry;
        }
    }
    return std::nullopt;
}

void UninstallViewModel::toggleGroupSelection(const QString& groupID) {
    const auto entry = entryOf(groupID);
    if (!entry) {
        return;
    }
    // Built from the inputs of the last refresh and not from a new read, so the choice between
    // selecting and clearing matches the group as it was drawn.
    UninstallViewState state(inputs_, view_);
    const auto [ids, select] = state.groupSelectionChange(entry->apps());
    store_.setAppsSelected(ids, select);
}

void UninstallViewModel::toggleListGroup(const QString& groupID) {
    auto expanded = store_.uninstallerNavigation().expandedListAppGroupIDs;
    const std::string id = groupID.toStdString();
    // erase returns 0 when the group was not expanded, so it is added; otherwise the erase itself
    // has already closed it. Any number of groups can be expanded in the list.
    if (expanded.erase(id) == 0) {
        expanded.insert(id);
    }
    store_.setExpandedListAppGroupIDs(std::move(expanded));
}

void UninstallViewModel::toggleGridGroup(const QString& groupID) {
    const std::string id = groupID.toStdString();
    const auto& open = store_.uninstallerNavigation().openGridAppGroupID;
    // The grid has at most one open group. With A open, clicking A closes it, and clicking B puts
    // B in its place.
    store_.setOpenGridAppGroupID(open == id ? std::nullopt : std::optional<std::string>(id));
}

void UninstallViewModel::openUninstaller(const QString& bundlePath) {
    store_.openSuiteUninstaller(bundlePath.toStdString());
}

void UninstallViewModel::emptyStateAction() {
    if (appsContent_ != AppsContent::Empty) {
        return;
    }
    // The query decides what the button does: a search that searchesForVorlo recognizes leads to
    // the self-uninstall, and any other one asks the page for a folder.
    if (UninstallViewState::searchesForVorlo(view_.appSearchQuery)) {
        // The callback may be unset. In that case nothing happens, and the return below still
        // keeps the folder chooser from opening.
        if (sources_.presentSelfUninstall) {
            sources_.presentSelfUninstall();
        }
        return;
    }
    emit chooseFolderRequested();
}

void UninstallViewModel::folderChosen(const QString& path) {
    // An empty path means there is no folder to add, so no task is started.
    if (!path.isEmpty()) {
        tasks_.spawn(addFolder(path.toStdString()));
    }
}

// The path is taken by value because the coroutine can go on after folderChosen has returned, when
// a reference to its temporary string would dangle.
MainTask<void> UninstallViewModel::addFolder(std::string path) {
    const auto message = co_await AppFoldersPopover::add(std::move(path), background_, store_);
    // No message gives an empty string, which also clears the text left by an earlier attempt.
    appFolderMessage_ = optionalQString(message);
    // The message is not derived from the inputs, so signalling is enough and no rebuild is needed
    // for it.
    emit changed();
}

void UninstallViewModel::dismissAppFolderMessage() {
    appFolderMessage_.clear();
    emit changed();
}

void UninstallViewModel::toggleLeftover(const QString& id) {
    store_.toggleOrphanSelected(id.toStdString());
    refresh();
}

void UninstallViewModel::toggleLeftoversSelectAll() {
    // The stored pair is passed on in reverse, second and then first, to fit the store's parameter
    // order.
    store_.setAllOrphansSelected(leftoversSelectAllChange_.second, leftoversSelectAllChange_.first);
    refresh();
}

void UninstallViewModel::selectLeftoversSort(const QString& raw) {
    // The parsed value serves only as a check: text that names no sort is not written, and valid
    // text is stored as it came. The defaults observer then refreshes.
    if (sortOptionFromRawValue(raw.toStdString())) {
        defaults_.setString(UninstallLeftoversState::sortKey, raw.toStdString());
    }
}

void UninstallViewModel::showInFinder(const QString& path) {
    FinderReveal::show(path.toStdString());
}

void UninstallViewModel::copyPath(const QString& path) {
    FinderReveal::copyPaths({path.toStdString()});
}

}  // namespace vorlo
