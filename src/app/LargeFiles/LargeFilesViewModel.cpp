/*
 * Turns the store's large files and the tab's own state into the values, chips and rows that QML
 * shows. `refresh` is the centre: store changes, three settings keys, a finished background sort
 * and local edits lead to it, and it recomputes everything before emitting `changed`. To keep that
 * cheap, rows are cached at two levels, per file in `builtRows_` and per list in `listRows_`, and
 * shared by pointer with the model. User actions mostly pass straight to the state or the store,
 * and the view follows when a change is reported back.
 */
#include "app/LargeFiles/LargeFilesViewModel.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/Lists/ScanListValues.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"
#include "core/Screens/LargeFiles/LargeFileEmptyState.hpp"
#include "core/Screens/LargeFiles/LargeFileRowState.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

// The empty state leaves the switch and shares the final return, which also covers a value outside
// the enumeration.
LargeFilesViewModel::Content contentOf(LargeFilesContent content) {
    switch (content) {
        case LargeFilesContent::results:
            return LargeFilesViewModel::Content::Results;
        case LargeFilesContent::emptyFilterState:
            return LargeFilesViewModel::Content::EmptyFilter;
        case LargeFilesContent::placeholder:
            return LargeFilesViewModel::Content::Placeholder;
        case LargeFilesContent::lastScanBanner:
            return LargeFilesViewModel::Content::LastScan;
        case LargeFilesContent::emptyState:
            break;
    }
    return LargeFilesViewModel::Content::Empty;
}

// A badge of a row: its text, tone and hover help (a screen reader hears it
// in the row's name).
QVariantMap badge(const std::string& label, const char* tone, const std::string& help) {
    return {{QStringLiteral("text"), ScanListValues::text(label)},
            {QStringLiteral("tone"), QString::fromLatin1(tone)},
            {QStringLiteral("help"), ScanListValues::text(help)},
            {QStringLiteral("resetsToAutomatic"), false}};
}

// One row of a file: in the main list, or nested in a duplicate set.
ScanRowItem fileRow(const LargeFile& file, std::optional<std::size_t> copyCount, bool nested,
                    bool selected) {
    // The current time goes into the state, so texts that depend on it are fixed when the row is
    // built and change only when the row is built again.
    const auto state =
        LargeFileRowState::make(file, copyCount, nested, std::chrono::system_clock::now());
    ScanRowItem row;
    row.id = ScanListValues::text(file.id);
    row.title = ScanListValues::text(state.name);
    row.explanation = ScanListValues::text(state.location);
    row.formattedSize = ScanListValues::text(state.sizeText);
    if (state.kindBadge) {
        // A badge whose explanation is missing still appears, with empty help.
        row.badges.append(badge(*state.kindBadge, "accent", state.kindExplanation.value_or("")));
    }
    if (state.copiesBadge) {
        row.badges.append(badge(*state.copiesBadge, "warning", state.copiesHelp.value_or("")));
    }
    row.isSelected = selected;
    row.canToggle = true;
    row.hasMenu = true;
    row.checkboxSlot = QStringLiteral("checkbox");
    row.symbol = ScanListValues::text(state.categorySymbol);
    // `nested` marks a copy under a duplicate set's header; the main list's rows have an empty
    // kind.
    row.kind = nested ? QStringLiteral("nested") : QString();
    row.extra = {{QStringLiteral("path"), ScanListValues::text(file.path)},
                 {QStringLiteral("lastUsed"), ScanListValues::text(state.lastUsedText)},
                 {QStringLiteral("accessibleName"), desktopText(state.accessibilityLabel)},
                 {QStringLiteral("extension"), ScanListValues::text(state.extensionLabel)},
                 {QStringLiteral("syncsWithICloud"), state.syncsWithICloud},
                 {QStringLiteral("canExcludeFolder"), state.canExcludeFolder},
                 {QStringLiteral("parentFolder"),
                  ScanListValues::text(std::filesystem::path(file.path).parent_path().string())}};
    return row;
}

}  // namespace

LargeFilesViewModel::LargeFilesViewModel(VorloStore& store, UserDefaults& defaults, QObject* parent)
    : QObject(parent), store_(store), state_(store, defaults), rows_(this) {
    // A long list's new sort comes in from off the main actor.
    state_.onSortReady = [this] { refresh(); };
    storeToken_ = store_.subscribe([this] { refresh(); });
    // Other settings are ignored, because a refresh recomputes the whole tab and only these three
    // keys feed its sort and filters.
    defaultsToken_ = defaults.onChange([this](const std::string& key) {
        if (key == LargeFilesState::sortKey || key == LargeFileFilterDefaults::kSizeKey ||
            key == LargeFileFilterDefaults::kLastUsedKey) {
            refresh();
        }
    });
    // Comes last, when the sort callback and both subscriptions are in place, so no change can
    // slip in between the first values and the first notification.
    refresh();
}

namespace {

// Shared by the size and age menus. The titles keep the order of `allCases`, the same list
// `indexOf` and `at` use, so a position in the menu and a position in the list mean the same
// threshold.
template <class Threshold>
QStringList titles(const std::vector<Threshold>& thresholds, std::string (*label)(Threshold)) {
    QStringList list;
    for (auto threshold : thresholds) {
        list.append(ScanListValues::text(label(threshold)));
    }
    return list;
}

template <class Threshold>
int indexOf(const std::vector<Threshold>& thresholds, Threshold current) {
    const auto found = std::find(thresholds.begin(), thresholds.end(), current);
    // A current threshold that isn't in the list gives -1, which a menu shows as no choice.
    return found == thresholds.end() ? -1 : static_cast<int>(found - thresholds.begin());
}

template <class Threshold>
std::optional<Threshold> at(const std::vector<Threshold>& thresholds, int index) {
    // The index comes from QML and is checked before the cast to an unsigned type, where -1 would
    // turn into a huge position. With five thresholds, 0 to 4 are accepted while -1 and 5 give
    // nothing.
    if (index < 0 || index >= static_cast<int>(thresholds.size())) {
        return std::nullopt;
    }
    return thresholds[static_cast<std::size_t>(index)];
}

}  // namespace

QStringList LargeFilesViewModel::sizeTitles() const {
    return titles(LargeFileSizeThresholds::allCases(), &LargeFileSizeThresholds::label);
}

QStringList LargeFilesViewModel::ageTitles() const {
    return titles(LargeFileAgeThresholds::allCases(), &LargeFileAgeThresholds::label);
}

int LargeFilesViewModel::sizeIndex() const {
    return indexOf(LargeFileSizeThresholds::allCases(), state_.sizeThreshold());
}

int LargeFilesViewModel::ageIndex() const {
    return indexOf(LargeFileAgeThresholds::allCases(), state_.ageThreshold());
}

QVariantList LargeFilesViewModel::sortOptions() const {
    return ScanListValues::sortOptions();
}

QString LargeFilesViewModel::searchQuery() const {
    return ScanListValues::text(state_.searchQuery);
}

void LargeFilesViewModel::setSearchQuery(const QString& query) {
    // Stops here when the text is unchanged, so a field that writes back the value it was just
    // given doesn't set off another refresh.
    if (query.toStdString() == state_.searchQuery) {
        return;
    }
    state_.searchQuery = query.toStdString();
    // The callback is optional and hears of the new text before the rows are filtered by it.
    if (onSearchChanged) {
        onSearchChanged(state_.searchQuery);
    }
    // The query is a plain field of the state that reports no change, so the refresh has to be
    // asked for here.
    refresh();
}

void LargeFilesViewModel::setDuplicatesOnly(bool duplicatesOnly) {
    // As with the search text, the flag is written directly, which makes the explicit refresh
    // necessary and the comparison worthwhile.
    if (state_.duplicatesOnly != duplicatesOnly) {
        state_.duplicatesOnly = duplicatesOnly;
        refresh();
    }
}

bool LargeFilesViewModel::isCheckingDuplicates() const {
    return store_.largeFileDuplicates().isChecking;
}

// Recomputes everything QML reads, in an order that matters: the visible positions come first,
// since the select-all box, the content kind, the overlay and the rows depend on them. The signals
// come at the end, once the members agree with each other.
void LargeFilesViewModel::refresh() {
    const auto sort = state_.currentSort();
    // The visible rows are worked out once per refresh.
    const auto& files = store_.largeFiles();
    // These are positions in `files`, not ids, and hold only as long as the store's list isn't
    // changed during this refresh.
    const auto visible = state_.visibleIndices();
    const auto downloads = store_.selectedRemovableDownloads();
    // Summed in 64 bits and given to QML as a double: three files of 1 GB make 3,000,000,000, more
    // than an `int` can hold, while a double stays exact up to 2^53.
    std::int64_t downloadBytes = 0;
    for (const auto& file : downloads) {
        downloadBytes += file.sizeBytes;
    }
    values_ = {
        {QStringLiteral("showsControls"), state_.showsControls()},
        {QStringLiteral("sizeLabel"),
         ScanListValues::text(LargeFileSizeThresholds::menuButtonLabel(state_.sizeThreshold()))},
        {QStringLiteral("ageLabel"),
         ScanListValues::text(LargeFileAgeThresholds::menuButtonLabel(state_.ageThreshold()))},
        {QStringLiteral("keepOne"), state_.isDuplicatesFilterActive()},
        {QStringLiteral("keepOneOn"), state_.canKeepOneOfEach()},
        {QStringLiteral("iCloud"), state_.isICloudFilterActive()},
        {QStringLiteral("iCloudTitle"),
         desktopText(Bundle::localizedString("Keep Only in iCloud"))},
        {QStringLiteral("iCloudCount"), static_cast<int>(downloads.size())},
        {QStringLiteral("iCloudBytes"), static_cast<double>(downloadBytes)},
        {QStringLiteral("iCloudOn"), !downloads.empty() && !store_.isDeleting()},
        {QStringLiteral("sort"), ScanListValues::text(rawValue(sort))},
        {QStringLiteral("sortLabel"), ScanListValues::text(shortDisplayName(sort))},
        {QStringLiteral("emptyFilterDetail"), ScanListValues::text(state_.emptyFilterDetail())},
    };

    // The box reflects the visible rows only, so files hidden by a filter don't influence whether
    // it looks ticked.
    selectAll_ = ScanListValues::selectAll(state_.selectAllStateAt(visible), !visible.empty());

    chips_.clear();
    for (const auto& chip : state_.chips()) {
        // The face is made only to ask for its three colours, which depend on the chip's selection
        // and tier; it isn't kept.
        FilterChip face{FilterChipStyle::tab, chip.title,
                        chip.isSelected,      chip.tier,
                        chip.symbol,          static_cast<int>(chip.count)};
        ChipValue value;
        value.filter = ScanListValues::text(chip.id);
        value.label = ScanListValues::text(chip.title);
        value.selected = chip.isSelected;
        value.symbol = ScanListValues::text(chip.symbol);
        value.count = static_cast<int>(chip.count);
        value.foreground = ScanListValues::text(face.foregroundColor());
        value.countColor = ScanListValues::text(face.countColor());
        value.background = ScanListValues::text(face.backgroundColor());
        // Joins title and count for a screen reader, for example "Videos, 12".
        value.accessibleName = ScanListValues::text(chip.title + ", " + std::to_string(chip.count));
        chips_.append(std::move(value));
    }

    // Whether any row is visible decides between results and the other kinds of content; the row
    // section further down relies on this same value.
    const auto content = state_.content(!visible.empty());
    // The overlay needs rows to cover, so a deletion with nothing visible shows none.
    showsCleaningOverlay_ = store_.isDeleting() && !visible.empty();
    content_ = contentOf(content);
    const auto& summary = store_.largeFileScanSummary();
    // The empty state is filled in even when results are on screen; `content_` tells QML whether
    // to show it.
    const auto empty = LargeFileEmptyStates::resolve(summary);
    emptyState_.title = ScanListValues::text(LargeFileEmptyStates::title(empty));
    emptyState_.symbol = ScanListValues::text(LargeFileEmptyStates::symbol(empty));
    emptyState_.caution = LargeFileEmptyStates::isCaution(empty);
    // The hint appears only when there is no scan summary, as the summary's own lines take its
    // place otherwise.
    emptyState_.hint = summary ? QString()
                               : ScanListValues::text(Bundle::localizedString(
                                     "Try a lower size threshold or a shorter last-used window."));
    emptyState_.lowerThreshold =
        ScanListValues::text(state_.lowerThresholdButtonTitle().value_or(""));
    summaryLines_.clear();
    if (summary) {
        const bool inEmptyState = content == LargeFilesContent::emptyState;
        // In the empty state the card appears whenever the summary has something to tell. Beside
        // other content it appears only for folders that couldn't be read, so a list that may be
        // incomplete says so.
        const bool shows = inEmptyState ? LargeFileEmptyStates::hasRows(*summary)
                                        : !summary->unreadableRoots.empty();
        if (shows) {
            for (const auto& line : LargeFileEmptyStates::cardLines(*summary, inEmptyState)) {
                summaryLines_.append(QVariantMap{
                    {QStringLiteral("warning"), line.isWarning},
                    {QStringLiteral("text"), ScanListValues::text(line.text)},
                    {QStringLiteral("value"), ScanListValues::text(line.value.value_or(""))}});
            }
        }
    }
    // Stays an empty map when the state has no last scan to show.
    lastScan_.clear();
    if (auto figure = state_.lastScan()) {
        QVariantList kinds;
        for (const auto& kind : figure->kinds) {
            kinds.append(
                QVariantMap{{QStringLiteral("label"),
                             ScanListValues::text(LargeFileCategories::displayName(kind.category))},
                            {QStringLiteral("symbol"),
                             ScanListValues::text(LargeFileCategories::symbolName(kind.category))},
                            {QStringLiteral("count"), static_cast<int>(kind.count)}});
        }
        QVariantList widths;
        // One placeholder width per row of the figure, so the drawn rows and the widths stay equal
        // in number.
        for (std::size_t i = 0; i < figure->rowCount(); ++i) {
            widths.append(LargeFilesLastScan::titleWidths()[i]);
        }
        const auto status = state_.scanWaitStatus();
        lastScan_ = {
            {QStringLiteral("count"), static_cast<int>(figure->count)},
            {QStringLiteral("kinds"), kinds},
            {QStringLiteral("rowWidths"), widths},
            {QStringLiteral("title"), ScanListValues::text(LargeFilesLastScan::title(status))},
            {QStringLiteral("subtitle"),
             ScanListValues::text(figure->subtitle(std::chrono::system_clock::now()))},
            {QStringLiteral("notScanned"), status.kind == ScanWaitStatus::Kind::notScanned}};
    }

    // The rows: single files, or each duplicate set's header and copies.
    const auto& selected = store_.largeFileSelection().ids;
    // Pointers rather than copies: the model and the caches share each built row, and a reorder
    // moves only pointers.
    std::vector<ScanRowListModel::RowPointer> items;
    if (content == LargeFilesContent::results) {
        // In this view a set's header is followed directly by its copies. A set with three
        // displayed copies yields four entries. The copies pass no copy count, because the header
        // already tells it.
        if (state_.isDuplicatesFilterActive()) {
            for (const auto& section : state_.duplicateSections()) {
                items.push_back(setHeader(section.groupID, section.displayedCopyCount()));
                for (auto position : section.memberIndices) {
                    const auto& file = files[position];
                    items.push_back(row(file, std::nullopt, true, selected.count(file.id) != 0));
                }
            }
        } else {
            // Holds a row for every file in the store's order, whatever the filter. Visible
            // positions 2 and 0 therefore pick `rows[2]` and then `rows[0]`, which gives sort and
            // filter at once.
            const auto& rows = listRows();
            items.reserve(visible.size());
            for (auto position : visible) {
                items.push_back(rows[position]);
            }
        }
    }
    // Done after the items are collected. They own their rows jointly, so dropping a cache entry
    // can't take a row out of the list about to be shown.
    forgetRowsOfGoneFiles();
    // Says whether this is still the same list: a new scan, the start or end of scanning, or a
    // switch of the duplicates view makes it another one, while sorting, searching and ticking do
    // not.
    const ListIdentity identity{store_.largeFileScanGeneration(), store_.isScanningLargeFiles(),
                                state_.isDuplicatesFilterActive()};
    if (identity == listIdentity_) {
        rows_.apply(std::move(items));
    } else {
        // The identity is stored before the signals go out, so a refresh set off by one of them
        // sees the new list as current.
        listIdentity_ = identity;
        rows_.replace(std::move(items));
        // Follows the replacement, so a listener already finds the new rows in the model.
        emit listReplaced();
    }
    // Last of all, since QML reads the values, chips, content and summary on this signal.
    emit changed();
}

ScanRowListModel::RowPointer LargeFilesViewModel::row(const LargeFile& file,
                                                      std::optional<std::size_t> copies,
                                                      bool nested, bool isSelected) {
    // A row is built once per file and state; a filter or sort change only
    // reorders the rows already built.
    auto& built = builtRows_[file.id];
    // The same file can be shown both ways with different looks, so each form has its own slot.
    // Switching the duplicates view back and forth then doesn't push out the other form's row.
    auto& entry = nested ? built.nested : built.single;
    // Lists what makes a built row out of date. A missing copy count is treated as 0. Anything
    // else a row shows has to be added here if it can change under the same id, or the old row
    // stays.
    const BuiltRow::Basis basis{isSelected, copies.value_or(0), file.sizeBytes, file.lastUsed};
    if (!entry.row || !(entry.basis == basis)) {
        // A new object replaces the pointer and the old row is never altered, because the model
        // may still hold it. A changed pointer thereby also means a changed row.
        entry.row = std::make_shared<const ScanRowItem>(fileRow(file, copies, nested, isSelected));
        entry.basis = basis;
    }
    return entry.row;
}

// Returns one row per file, in the store's order, and does as little as the change needs: nothing,
// just the rows whose tick changed, or the whole list. The reference is good until the next call.
const std::vector<ScanRowListModel::RowPointer>& LargeFilesViewModel::listRows() {
    const auto& files = store_.largeFiles();
    const auto& selection = store_.largeFileSelection().ids;
    const auto& copies = store_.largeFileDuplicates().index.copyCountByFileID;
    // A new revision, a different number of files or changed copy counts can affect any position,
    // so the list is made again. Even then `row` reuses the entries whose basis is unchanged.
    if (listRows_.revision != store_.largeFilesRevision() ||
        listRows_.rows.size() != files.size() || listRows_.copies != copies) {
        // The two empty braces clear the rows and the id positions together; positions from the
        // earlier list would point at the wrong files.
        listRows_ = {store_.largeFilesRevision(), selection, copies, {}, {}};
        listRows_.rows.reserve(files.size());
        for (const auto& file : files) {
            listRows_.rows.push_back(row(file,
                                         store_.largeFileDuplicates().index.copyCount(file.id),
                                         false, selection.count(file.id) != 0));
        }
    } else if (listRows_.selection != selection) {
        // A tick changes the rows of the files it ticks or unticks only.
        std::set<std::string> changed;
        // Gives the ids found in just one of the two selections, which must both be sorted. Going
        // from {a, b} to {b, c} gives {a, c}, so b's row is left alone.
        std::set_symmetric_difference(listRows_.selection.begin(), listRows_.selection.end(),
                                      selection.begin(), selection.end(),
                                      std::inserter(changed, changed.end()));
        // Must come before the rebuild, which reads the ticks from `listRows_.selection`; the
        // other way round the rows would get their old state.
        listRows_.selection = selection;
        rebuildListRowsOf(changed);
    }
    return listRows_.rows;
}

void LargeFilesViewModel::rebuildListRowsOf(const std::set<std::string>& ids) {
    // Without rows there is no position to write to, so the id map isn't built either.
    if (listRows_.rows.empty()) {
        return;
    }
    const auto& files = store_.largeFiles();
    auto& positions = listRows_.positionByID;
    // The map is made on the first tick after a new list and reused for later ones, sparing lists
    // that are never ticked the cost. For a repeated id the first position wins.
    if (positions.empty()) {
        positions.reserve(files.size());
        for (std::size_t at = 0; at < files.size(); ++at) {
            positions.emplace(files[at].id, at);
        }
    }
    for (const auto& id : ids) {
        // The selection may name files that aren't in the list; such ids are passed over.
        if (auto found = positions.find(id); found != positions.end()) {
            const auto& file = files[found->second];
            listRows_.rows[found->second] =
                row(file, store_.largeFileDuplicates().index.copyCount(file.id), false,
                    listRows_.selection.count(id) != 0);
        }
    }
}

ScanRowListModel::RowPointer LargeFilesViewModel::setHeader(const std::string& groupID,
                                                            std::size_t count) {
    auto& header = builtHeaders_[groupID];
    // The header shows nothing variable besides the count, so only a new count, such as 3 copies
    // becoming 2, calls for a new row.
    if (!header.row || header.count != count) {
        ScanRowItem item;
        // The prefix keeps a header's id apart from a file's when the group's own id looks like
        // one.
        item.id = ScanListValues::text("set:" + groupID);
        item.kind = QStringLiteral("duplicateHeader");
        item.title = ScanListValues::text(
            Bundle::localizedFormat("%lld identical copies", {std::to_string(count)}));
        item.symbol = QStringLiteral("square.on.square");
        header = {std::make_shared<const ScanRowItem>(std::move(item)), count};
    }
    return header.row;
}

namespace {

// Keeps the built entries of `live` only, once the stale ones outnumber them.
template <class Built, class Live>
void forgetGone(std::unordered_map<std::string, Built>& built, const Live& live) {
    // With 100 live entries up to 264 may stay built, and the 265th sets off the sweep. The extra
    // 64 spares short lists from sweeping on nearly every refresh.
    if (built.size() <= 2 * live.size() + 64) {
        return;
    }
    std::unordered_map<std::string, Built> kept;
    for (const auto& entry : live) {
        // The entry moves over as it is, without rebuilding its row. A live id that was never
        // built is skipped, and so is a repeated one, since its entry has already been taken out.
        if (auto found = built.find(entry.id); found != built.end()) {
            kept.insert(built.extract(found));
        }
    }
    // What is left in the old map belongs to no live entry and is released here; rows still held
    // by the model survive through their shared pointers.
    built = std::move(kept);
}

}  // namespace

void LargeFilesViewModel::forgetRowsOfGoneFiles() {
    // Rows hidden by the filter stay built, so showing them again is quick;
    // rows of files no longer found go once they outnumber the files.
    forgetGone(builtRows_, store_.largeFiles());
    // Group ids are a separate set from file ids, so headers are counted and swept on their own.
    forgetGone(builtHeaders_, store_.largeFileDuplicates().index.groups);
}

// Searches the store's list from the start, which is fine for a single click but not for a loop
// over rows. The pointer leads into that list, so it must not be kept past a change of the store;
// an unknown id gives null.
const LargeFile* LargeFilesViewModel::file(const QString& id) const {
    const auto key = id.toStdString();
    for (const auto& file : store_.largeFiles()) {
        if (file.id == key) {
            return &file;
        }
    }
    return nullptr;
}

void LargeFilesViewModel::chooseSizeAt(int index) {
    // An index outside the menu's range is ignored and the current threshold stays.
    if (auto threshold = at(LargeFileSizeThresholds::allCases(), index)) {
        state_.chooseSize(*threshold);
    }
}

void LargeFilesViewModel::chooseAgeAt(int index) {
    if (auto threshold = at(LargeFileAgeThresholds::allCases(), index)) {
        state_.chooseAge(*threshold);
    }
}

void LargeFilesViewModel::tryLowerThreshold() {
    state_.tryLowerThreshold();
}

void LargeFilesViewModel::selectCategory(const QString& id) {
    state_.selectCategory(id.toStdString());
}

void LargeFilesViewModel::selectSort(const QString& raw) {
    // A raw value that names no sort option leaves the sort as it is.
    if (auto sort = sortOptionFromRawValue(raw.toStdString())) {
        state_.setSort(*sort);
    }
}

void LargeFilesViewModel::toggleSelectAll() {
    state_.toggleSelectAll();
}

void LargeFilesViewModel::toggleRow(const QString& id) {
    state_.toggleSelection(id.toStdString());
}

void LargeFilesViewModel::keepOneOfEach() {
    state_.keepOneOfEach();
}

void LargeFilesViewModel::removeSelectedDownloads() {
    state_.removeSelectedDownloads();
}

void LargeFilesViewModel::clearSearch() {
    // Goes through the setter so that `onSearchChanged` hears of it, and does nothing when the
    // text is already empty.
    setSearchQuery({});
}

void LargeFilesViewModel::reveal(const QString& id) {
    // The row may have gone from the store between the click and this call, so an id without a
    // file is passed over; the other actions by id do the same.
    if (const auto* row = file(id)) {
        FinderReveal::show(row->path);
    }
}

void LargeFilesViewModel::copyPath(const QString& id) {
    if (const auto* row = file(id)) {
        FinderReveal::copyPaths({row->path});
    }
}

void LargeFilesViewModel::excludeFromScans(const QString& id) {
    if (const auto* row = file(id)) {
        store_.excludeLargeFileFromScans(*row);
    }
}

void LargeFilesViewModel::excludeFolderFromScans(const QString& id) {
    const auto* row = file(id);
    // The rule is checked again rather than left to the menu, because QML can call this for any
    // id.
    if (row != nullptr && LargeFileRowState::make(*row, std::nullopt, false, {}).canExcludeFolder) {
        store_.excludeLargeFileFolderFromScans(*row);
    }
}

QVariantList LargeFilesViewModel::menuEntries(const QString& id) {
    const auto* row = file(id);
    if (!row) {
        // Opening an empty list replaces the entries of the menu opened before, so its actions
        // aren't left behind for a file that is gone.
        return menu_.open({});
    }
    // The entries run later, when the store's list may have changed, so their callbacks capture
    // this copy instead of the pointer.
    const LargeFile target = *row;
    const bool nested = state_.isDuplicatesFilterActive();
    // Only the offers and the folder title are read from this state; the copy count and the time
    // can therefore be left blank.
    const auto state = LargeFileRowState::make(target, std::nullopt, nested, {});
    std::vector<ScanRowMenuEntry> entries;
    if (state.offersRemoveDownload) {
        entries.push_back({Bundle::localizedString("Keep Only in iCloud…"),
                           [this, target] { store_.requestRemoveDownloads(target); },
                           {},
                           false});
        // The separator belongs to the iCloud entry and is added only with it, so the menu never
        // starts with a line.
        entries.push_back(ScanRowMenuEntry::separator());
    }
    entries.push_back({Bundle::localizedString("Exclude from scans"),
                       [this, target] { store_.excludeLargeFileFromScans(target); },
                       {},
                       false});
    if (state.canExcludeFolder) {
        entries.push_back({state.excludeFolderTitle,
                           [this, target] { store_.excludeLargeFileFolderFromScans(target); },
                           {},
                           false});
    }
    entries.push_back(ScanRowMenuEntry::separator());
    // The reveal and copy entries come from the shared helper and always close the menu, after a
    // separator.
    for (auto& entry : FinderReveal::menuEntries({ScanRowLocation{target.path, std::nullopt}})) {
        entries.push_back(std::move(entry));
    }
    return menu_.open(std::move(entries));
}

}  // namespace vorlo
