/*
 * Works out what the Large Files tab shows from the store's rows, the saved settings and the
 * search text. The filter picks row positions, the sort orders them, and list, chips, selection
 * and empty states build on the result. Positions index the store's current rows, so they are good
 * only for the revision they were made from. Search matches and the sorted order are cached
 * against that revision; changes of filter, selection or scan go through the store.
 */
#include "core/Screens/LargeFiles/LargeFilesState.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

std::string tr(const std::string& text) {
    return Bundle::localizedString(text);
}

// Right only while other is the last enumerator and the values run from zero without gaps. The
// chip counters are indexed by category, so one placed after it would write past their end.
constexpr std::size_t kCategoryCount = static_cast<std::size_t>(LargeFileCategory::other) + 1;

// An empty text counts as blank too, because nothing is found in it.
bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

SortKey keyOf(const LargeFile& file, SortOption sort) {
    return makeSortKeyFromSortableName(sort, file.sizeBytes, file.lastUsed, file.sortableName);
}

std::vector<SortKey> keysOf(const std::vector<LargeFile>& files, SortOption sort) {
    std::vector<SortKey> keys;
    keys.reserve(files.size());
    for (const auto& file : files) {
        keys.push_back(keyOf(file, sort));
    }
    return keys;
}

// The positions of the rows of `keys` in the order of `sort`. Stable: rows of
// equal keys keep the store's order, in any subset too.
std::vector<std::size_t> positionsInOrder(const std::vector<SortKey>& keys, SortOption sort) {
    // Sorts positions and leaves the rows where they are. If larger sizes go first, sizes 5, 9, 9
    // give 1, 2, 0.
    std::vector<std::size_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return sortsBefore(keys[a], keys[b], sort);
    });
    return positions;
}

// Lets a whole set be sorted like a single row: by the bytes it could free, by the latest use
// among its members, and by the name of its first member.
SortKey keyOf(const LargeFileCategoryFilter::Section& section, const std::vector<LargeFile>& files,
              SortOption sort) {
    // Starts at the earliest time there is, so the first member's date replaces it; a set without
    // members keeps it and counts as the longest unused.
    std::chrono::system_clock::time_point lastUse = std::chrono::system_clock::time_point::min();
    for (auto index : section.memberIndices) {
        lastUse = std::max(lastUse, files[index].lastUsed);
    }
    static const std::string noName;
    // The test guards the index, since an empty set has no member 0.
    const std::string& name =
        section.memberIndices.empty() ? noName : files[section.memberIndices[0]].sortableName;
    return makeSortKeyFromSortableName(sort, section.displayedReclaimableBytes(), lastUse, name);
}

}  // namespace

// ---- The last scan's figure ----

const std::vector<int>& LargeFilesLastScan::titleWidths() {
    static const std::vector<int> widths = {190, 150, 220, 170, 200, 140, 180, 160};
    return widths;
}

std::string LargeFilesLastScan::subtitle(std::chrono::system_clock::time_point now) const {
    const auto size = formatBytes(bytes);
    const auto ago = compactAgoText(scannedAt, now);
    // A count of zero takes the plural wording below.
    if (count == 1) {
        return Bundle::localizedFormat("Last scan: 1 file, %@, %@", {size, ago});
    }
    return Bundle::localizedFormat("Last scan: %lld files, %@, %@",
                                   {std::to_string(count), size, ago});
}

std::string LargeFilesLastScan::title(const ScanWaitStatus& status) {
    switch (status.kind) {
        case ScanWaitStatus::Kind::notScanned:
            return tr("Use Scan to look again");
        case ScanWaitStatus::Kind::scanning:
            return tr("Looking for large files again");
        case ScanWaitStatus::Kind::waiting:
            // Waiting behind nothing, or behind the large file step itself, means there is no
            // other step to name.
            if (!status.behind || *status.behind == ScanStep::largeFiles) {
                return tr("Starting…");
            }
            return tr("Up next, after ") + displayName(*status.behind);
    }
    return {};
}

// ---- Settings ----

LargeFilesState::LargeFilesState(VorloStore& store, UserDefaults& defaults)
    : store_(store), defaults_(defaults) {}

// Falls back to largest first both when nothing is saved and when the saved text is no known sort.
// The setting is read on each call, so no copy of it here can go stale.
SortOption LargeFilesState::currentSort() const {
    return sortOptionFromRawValue(defaults_.stringForKey(sortKey).value_or(""))
        .value_or(SortOption::sizeDesc);
}

// Needs no cache reset: sortedPositions compares the sort it is asked for with the one it holds.
void LargeFilesState::setSort(SortOption sort) {
    defaults_.setString(sortKey, std::string(rawValue(sort)));
}

LargeFileSizeThreshold LargeFilesState::sizeThreshold() const {
    return LargeFileSizeThresholds::current(defaults_);
}

LargeFileAgeThreshold LargeFilesState::ageThreshold() const {
    return LargeFileAgeThresholds::current(defaults_);
}

std::optional<LargeFileSizeThreshold> LargeFilesState::lowerSizeThreshold() const {
    const auto current = static_cast<int>(sizeThreshold());
    const auto& all = LargeFileSizeThresholds::allCases();
    // Walks from the back and takes the first smaller case, which is the nearest one below only if
    // the cases are listed in ascending order. With cases 50, 100, 500 and 100 set, it passes 500
    // and 100 and returns 50.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (static_cast<int>(*it) < current) {
            return *it;
        }
    }
    return std::nullopt;
}

void LargeFilesState::requestScan() {
    store_.requestScan({ScanStep::largeFiles});
}

void LargeFilesState::chooseSize(LargeFileSizeThreshold threshold) {
    // Saved before the request, so the new limit is already in the settings when the scan is asked
    // for.
    defaults_.setInteger(LargeFileFilterDefaults::kSizeKey, static_cast<std::int64_t>(threshold));
    requestScan();
}

void LargeFilesState::chooseAge(LargeFileAgeThreshold threshold) {
    defaults_.setInteger(LargeFileFilterDefaults::kLastUsedKey,
                         static_cast<std::int64_t>(threshold));
    requestScan();
}

void LargeFilesState::tryLowerThreshold() {
    // At the lowest limit there is nothing to try, and no scan is requested.
    if (auto lower = lowerSizeThreshold()) {
        chooseSize(*lower);
    }
}

// ---- The list ----

bool LargeFilesState::hasActiveQuery() const {
    return !isBlank(searchQuery);
}

std::string LargeFilesState::activeCategoryFilter() const {
    // The duplicate finder overrides the filter saved in the store and leaves that one unchanged.
    // Otherwise the saved value is resolved against the present rows and sets.
    if (duplicatesOnly) {
        return "duplicates";
    }
    return LargeFileCategoryFilter::activeRawValue(
        store_.largeFileCategoryFilter(), store_.largeFiles(), store_.largeFileDuplicates().index);
}

bool LargeFilesState::isDuplicatesFilterActive() const {
    // A duplicates filter without any sets does not count as active, so visibleIndices then takes
    // the ordinary category path.
    return duplicatesOnly || (activeCategoryFilter() == "duplicates" &&
                              !store_.largeFileDuplicates().index.groups.empty());
}

bool LargeFilesState::isICloudFilterActive() const {
    return LargeFileCategoryFilter::isICloudActive(activeCategoryFilter(), store_.largeFiles());
}

std::vector<LargeFileCategoryFilter::Section> LargeFilesState::duplicateSections() const {
    const auto& files = store_.largeFiles();
    auto sections = LargeFileCategoryFilter::duplicateSections(files, searchQuery,
                                                               store_.largeFileDuplicates().index);
    const auto sort = currentSort();
    // One key per set, worked out before sorting, so that a comparison need not go through the
    // set's members again.
    std::vector<SortKey> keys;
    keys.reserve(sections.size());
    for (const auto& section : sections) {
        keys.push_back(keyOf(section, files, sort));
    }
    std::vector<std::size_t> order(sections.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sets with equal keys stay in the order the filter gave them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sortsBefore(keys[a], keys[b], sort);
    });
    std::vector<LargeFileCategoryFilter::Section> sorted;
    sorted.reserve(sections.size());
    for (auto i : order) {
        // Moving is fine because order holds each index once and the keys, which were read from
        // the sections, are no longer needed.
        sorted.push_back(std::move(sections[i]));
    }
    return sorted;
}

// Gives the positions of the shown rows in display order. The duplicate finder lists set after set
// in sorted order, the duplicates filter takes the order its helper returns, and other filters
// follow the row sort.
std::vector<std::size_t> LargeFilesState::visibleIndices() const {
    const auto& files = store_.largeFiles();
    if (duplicatesOnly) {
        std::vector<std::size_t> members;
        // Members are appended set by set, so copies of one file stay next to each other whatever
        // the sort.
        for (const auto& section : duplicateSections()) {
            members.insert(members.end(), section.memberIndices.begin(),
                           section.memberIndices.end());
        }
        return members;
    }
    if (isDuplicatesFilterActive()) {
        return LargeFileCategoryFilter::visibleIndices(files, activeCategoryFilter(), searchQuery,
                                                       store_.largeFileDuplicates().index);
    }
    const auto indices = LargeFileCategoryFilter::categoryIndices(
        files, activeCategoryFilter(), searchMatches(), store_.largeFileDuplicates().index);
    const auto& sorted = sortedPositions(currentSort());
    // When the filter lets every row through, the sorted order is the answer as it stands.
    if (indices.size() == files.size()) {
        return sorted;
    }
    // Marks the rows that passed, then walks the full order once, which avoids sorting for each
    // filter. With order 2, 0, 3, 1 and rows 0, 1 and 3 passing, the result is 0, 3, 1.
    std::vector<char> visible(files.size(), 0);
    for (auto index : indices) {
        visible[index] = 1;
    }
    std::vector<std::size_t> result;
    result.reserve(indices.size());
    for (auto index : sorted) {
        if (visible[index] != 0) {
            result.push_back(index);
        }
    }
    return result;
}

// Returns one flag per row. The reference is to the cache, so a later call after a change of rows
// or query replaces what it shows.
const std::vector<char>& LargeFilesState::searchMatches() const {
    const auto& files = store_.largeFiles();
    // Revision and query both decide the matches. The size test also keeps callers from indexing
    // past the end of the flags.
    if (matches_.revision != store_.largeFilesRevision() || matches_.query != searchQuery ||
        matches_.matches.size() != files.size()) {
        matches_ = {store_.largeFilesRevision(), searchQuery,
                    LargeFileCategoryFilter::searchMatches(files, searchQuery)};
    }
    return matches_.matches;
}

const std::vector<std::size_t>& LargeFilesState::sortedPositions(SortOption sort) const {
    const auto& files = store_.largeFiles();
    const auto revision = store_.largeFilesRevision();
    // Old positions may be reused only for the same rows; after a change they could point to the
    // wrong row or past the end.
    const bool sameRows = sorted_.revision == revision && sorted_.positions.size() == files.size();
    if (sameRows && sorted_.sort == sort) {
        return sorted_.positions;
    }
    // For a long list where just the sort changed, the old order is returned for now and
    // onSortReady announces the new one. Without that callback nobody would learn of the later
    // result, so the sort is then done at once.
    if (sameRows && onSortReady && files.size() >= backgroundSortRows) {
        sortOffMainActor(sort);
        return sorted_.positions;
    }
    sorted_ = {revision, sort, positionsInOrder(keysOf(files, sort), sort)};
    return sorted_.positions;
}

void LargeFilesState::sortOffMainActor(SortOption sort) const {
    sortStep_.ask(
        {store_.largeFilesRevision(), sort},
        [&] {
            // The keys are read here: the rows may change on the main actor meanwhile.
            return [keys = keysOf(store_.largeFiles(), sort), sort] {
                // Works on the captured keys and sort alone and does not touch the store.
                return positionsInOrder(keys, sort);
            };
        },
        [this](const SortAsked& asked) {
            // An order counts only if the rows and the chosen sort are still those it was asked
            // for. If the user picks by name and then by size, the order by name no longer passes.
            return store_.largeFilesRevision() == asked.revision && currentSort() == asked.sort;
        },
        [this, sort](std::vector<std::size_t> positions) {
            // The cache is filled before the callback, so a listener that asks for the rows again
            // finds the new order.
            sorted_ = {store_.largeFilesRevision(), sort, std::move(positions)};
            onSortReady();
        });
}

std::vector<std::string> LargeFilesState::visibleIDs() const {
    std::vector<std::string> ids;
    for (auto index : visibleIndices()) {
        ids.push_back(store_.largeFiles()[index].id);
    }
    return ids;
}

// Flags the rows that belong to a set under the present search, in the same one flag per row form
// as searchMatches, so chips can use either.
std::vector<char> LargeFilesState::duplicateMembers() const {
    std::vector<char> members(store_.largeFiles().size(), 0);
    for (const auto& section : LargeFileCategoryFilter::duplicateSections(
             store_.largeFiles(), searchQuery, store_.largeFileDuplicates().index)) {
        for (auto index : section.memberIndices) {
            members[index] = 1;
        }
    }
    return members;
}

std::vector<LargeFileChip> LargeFilesState::chips() const {
    const auto active = activeCategoryFilter();
    const auto& files = store_.largeFiles();
    // One pass over the rows counts every chip; a category's chip shows
    // while any row has it, whatever the search. The duplicate finder lists
    // the copies of its sets only, so its chips count those alone.
    const std::vector<char> members = duplicatesOnly ? duplicateMembers() : std::vector<char>{};
    // Both vectors are as long as files, which the loop below relies on.
    const auto& matching = duplicatesOnly ? members : searchMatches();
    std::int64_t matches = 0;
    std::int64_t iCloud = 0;
    std::array<std::int64_t, kCategoryCount> perCategory{};
    std::array<bool, kCategoryCount> present{};
    for (std::size_t at = 0; at < files.size(); ++at) {
        const auto& file = files[at];
        const auto category = static_cast<std::size_t>(file.category);
        // In the main list a row is enough to keep its category's chip; in the finder it must also
        // be a member of a set. With three videos and a search that matches none, the main list
        // shows the chip with 0 and the finder drops it.
        present[category] = present[category] || !duplicatesOnly || matching[at] != 0;
        if (matching[at] != 0) {
            ++matches;
            // Counts files whose download can be removed, not all that sync.
            iCloud += file.canRemoveDownload ? 1 : 0;
            ++perCategory[category];
        }
    }
    std::vector<LargeFileChip> chips;
    auto add = [&](std::string id, std::string title, std::string symbol, std::int64_t count,
                   FilterChipTier tier) {
        // Compared before id is moved into the chip; afterwards its content could not be relied
        // on.
        const bool selected = id == active;
        chips.push_back(
            {std::move(id), std::move(title), std::move(symbol), count, tier, selected});
    };
    add("all", tr("All"), "square.grid.2x2", matches, FilterChipTier::neutral);
    if (!store_.largeFileDuplicates().index.groups.empty()) {
        std::int64_t surplus = 0;
        for (const auto& section : LargeFileCategoryFilter::duplicateSections(
                 files, searchQuery, store_.largeFileDuplicates().index)) {
            // Adds up the copies each set could give up, so this figure can be smaller than the
            // number of rows the sets list.
            surplus += static_cast<std::int64_t>(section.displayedReclaimableCount());
        }
        add("duplicates", tr("Duplicates"), "square.on.square", surplus,
            FilterChipTier::checkFirst);
    }
    // The main list keeps this chip at a count of 0 when a search hides the matching files; the
    // finder shows it only with something to count.
    if (store_.hasRemovableDownloads() && (!duplicatesOnly || iCloud > 0)) {
        add("icloud", tr("iCloud"), "icloud", iCloud, FilterChipTier::neutral);
    }
    for (auto category : LargeFileCategories::allCases()) {
        const auto slot = static_cast<std::size_t>(category);
        if (present[slot]) {
            add(std::string(LargeFileCategories::rawValue(category)),
                LargeFileCategories::displayName(category),
                std::string(LargeFileCategories::symbolName(category)), perCategory[slot],
                FilterChipTier::neutral);
        }
    }
    return chips;
}

void LargeFilesState::selectCategory(const std::string& id) {
    // In the duplicate finder the filter is fixed, so a choice is dropped and does not reach the
    // main list's saved filter.
    if (!duplicatesOnly) {
        store_.setLargeFileCategoryFilter(id);
    }
}

void LargeFilesState::toggleSelectAll() {
    const auto ids = visibleIDs();
    if (ids.empty()) {
        return;
    }
    // A partly selected list becomes fully selected, and only a fully selected one is cleared.
    // Just the visible ids are passed on, as the button speaks for the rows on screen.
    store_.setAllLargeFilesSelected(selectAllState() != SelectAllTriState::all, ids);
}

void LargeFilesState::toggleSelection(const std::string& fileID) {
    store_.setLargeFileSelected(fileID, store_.largeFileSelection().ids.count(fileID) == 0);
}

SelectAllTriState LargeFilesState::selectAllState() const {
    return selectAllState(visibleIDs());
}

SelectAllTriState LargeFilesState::selectAllState(const std::vector<std::string>& ids) const {
    return vorlo::selectAllState(ids, store_.largeFileSelection().ids);
}

// Does the same from positions the caller already has, without building a list of ids. The
// positions must belong to the current rows.
SelectAllTriState LargeFilesState::selectAllStateAt(
    const std::vector<std::size_t>& visibleIndices) const {
    const auto& selected = store_.largeFileSelection().ids;
    const auto& files = store_.largeFiles();
    auto count = std::count_if(visibleIndices.begin(), visibleIndices.end(),
                               [&](std::size_t at) { return selected.count(files[at].id) != 0; });
    return vorlo::selectAllState(static_cast<std::size_t>(count), visibleIndices.size());
}

// Depends on the search but not on the category filter; keepOneOfEach hands the same search text
// to the store.
bool LargeFilesState::canKeepOneOfEach() const {
    return !LargeFileCategoryFilter::duplicateSections(store_.largeFiles(), searchQuery,
                                                       store_.largeFileDuplicates().index)
                .empty();
}

void LargeFilesState::keepOneOfEach() {
    store_.requestDuplicateCleanup(searchQuery);
}

void LargeFilesState::removeSelectedDownloads() {
    store_.requestRemoveDownloads(std::nullopt);
}

// ---- What fills the area ----

bool LargeFilesState::isAwaitingFirstScan() const {
    return store_.isAwaitingFirstLargeFileScan();
}

ScanWaitStatus LargeFilesState::scanWaitStatus() const {
    return vorlo::scanWaitStatus(store_.scanQueue(), ScanStep::largeFiles,
                                 store_.isScanningLargeFiles());
}

std::optional<LargeFilesLastScan> LargeFilesState::lastScan() const {
    // The recorded figure stands in only until a scan of this run has ended.
    if (store_.hasCompletedLargeFileScan()) {
        return std::nullopt;
    }
    auto record = store_.largeFilesRecordForCurrentFilter();
    if (!record) {
        return std::nullopt;
    }
    LargeFilesLastScan figure{record->count, record->bytes, record->completedAt, {}};
    // A record without totals by kind gives an empty list of kinds and still shows its count and
    // size.
    for (const auto& total :
         record->largeFileCategories.value_or(std::vector<ScanRecord::LargeFileCategoryTotal>{})) {
        // A category name that is not known is skipped, so the counts by kind may add up to less
        // than the total.
        if (auto category = LargeFileCategories::fromRawValue(total.category)) {
            figure.kinds.push_back({*category, total.count});
        }
    }
    return figure;
}

LargeFilesContent LargeFilesState::content() const {
    // With no files the list is not worked out at all; the value passed is then not looked at.
    return content(store_.largeFiles().empty() || !visibleIndices().empty());
}

LargeFilesContent LargeFilesState::content(bool hasVisibleRows) const {
    if (!store_.largeFiles().empty()) {
        return hasVisibleRows ? LargeFilesContent::results : LargeFilesContent::emptyFilterState;
    }
    // With no rows, a first scan still to come or one now running shows the last figure if there
    // is one, else the placeholder. Only after that does an empty list mean that nothing was
    // found.
    if (isAwaitingFirstScan() || scanWaitStatus().kind == ScanWaitStatus::Kind::scanning) {
        return lastScan() ? LargeFilesContent::lastScanBanner : LargeFilesContent::placeholder;
    }
    return LargeFilesContent::emptyState;
}

bool LargeFilesState::showsCleaningOverlay() const {
    // With no row in view there is nothing to lay the overlay over, even while files are being
    // deleted.
    return store_.isDeleting() && !visibleIndices().empty();
}

std::optional<std::string> LargeFilesState::lastScanLine(
    std::chrono::system_clock::time_point now) const {
    // Unlike lastScan, this does not ask whether a scan of this run has finished. A record of zero
    // files gives no line.
    auto record = store_.largeFilesRecordForCurrentFilter();
    if (!record || record->count <= 0) {
        return std::nullopt;
    }
    const auto size = formatBytes(record->bytes);
    const auto ago = compactAgoText(record->completedAt, now);
    if (record->count == 1) {
        return Bundle::localizedFormat("Last scan found 1 file, %@, %@", {size, ago});
    }
    return Bundle::localizedFormat("Last scan found %lld files, %@, %@",
                                   {std::to_string(record->count), size, ago});
}

std::string LargeFilesState::emptyFilterDetail() const {
    // A search of blanks alone counts as no search and gets the general sentence; otherwise the
    // text is quoted as typed.
    if (hasActiveQuery()) {
        return tr("No files match ") + "\"" + searchQuery + "\".";
    }
    return tr("No files match this filter.");
}

std::optional<std::string> LargeFilesState::lowerThresholdButtonTitle() const {
    // Without a scan summary there is no result that a lower limit could improve on, so no button
    // is offered.
    if (!store_.largeFileScanSummary()) {
        return std::nullopt;
    }
    auto lower = lowerSizeThreshold();
    if (!lower) {
        return std::nullopt;
    }
    return tr("Try ") + LargeFileSizeThresholds::label(*lower);
}

}  // namespace vorlo
