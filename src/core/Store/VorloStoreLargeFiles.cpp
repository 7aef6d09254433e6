/*
 * Fills and edits the list of large files that the store shows. A scan reads three streams in turn
 * (known model stores, the file walk, loose weights), gathers rows in a pending batch and merges
 * each batch into the shown list by size. Since other work can run at each await, a scan compares
 * its generation number with the newest one on resuming and gives up if overtaken. Selection is
 * kept as ids beside the rows and is resolved against the rows when read.
 */
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

namespace {

// The walk's rows are published whenever the rows found come to a multiple of
// 25, once at least a sixteenth of the rows shown waits: a long list grows by
// a share of itself, so that publishing stays linear in the rows.
constexpr std::size_t kLargeFileBatch = 25;
constexpr std::size_t kLargeFileBatchShare = 16;

template <class Event>
void stopStream(BackgroundWork& background, ScanEventStream<Event>& stream) {
    // Taking the function out leaves null behind, so stopping a stream twice, or one without a
    // stop function, does nothing.
    if (auto stop = std::exchange(stream.stop, nullptr)) {
        // Stopping may wait for the producer's thread: never on the main actor.
        background.run([stop = std::move(stop)](std::stop_token) { stop(); });
    }
}

// A stream that has already ended, for a store built without the source.
template <class Event>
ScanEventStream<Event> endedStream() {
    // The inbox is finished from the start, so a reading loop ends at its first next() and needs
    // no special case.
    ScanEventStream<Event> stream;
    stream.inbox.finish();
    return stream;
}

}  // namespace

// ---- The list ----

void VorloStore::setLargeFiles(std::vector<LargeFile> files) {
    // The list is replaced as a whole and the revision goes up even if the new rows equal the old,
    // so callers that may find nothing to remove check before calling.
    largeFileResults_->rows = std::move(files);
    ++largeFileResults_->revision;
    categoryInputsDidChange();
    didChange();
}

void VorloStore::setLargeFileCategoryFilter(std::string rawValue) {
    // Choosing the filter that is already set publishes nothing.
    if (largeFileResults_->categoryFilter != rawValue) {
        assign(largeFileResults_->categoryFilter, std::move(rawValue));
    }
}

bool VorloStore::isAwaitingFirstLargeFileScan() const {
    // Rows on show end the wait at once, even while the scan that found them still runs.
    if (!largeFileResults_->rows.empty()) {
        return false;
    }
    return !hasSessionResults(ScanStep::largeFiles);
}

std::optional<ScanRecord> VorloStore::largeFilesRecordForCurrentFilter() const {
    auto found = scanRecords_.find(OverviewCategory::largeFiles);
    // A record holds for the filter it was scanned with: one without a filter, or with another
    // than the current one, gives nothing.
    if (found == scanRecords_.end() || !found->second.largeFileFilter ||
        *found->second.largeFileFilter != LargeFileFilterSnapshot::current(defaults_)) {
        return std::nullopt;
    }
    return found->second;
}

// ---- The scan ----

bool VorloStore::isCurrentLargeFileScan(std::int64_t generation) const {
    // Asked after each await of the scan: either a newer scan has raised the number or this task
    // was cancelled. In both cases the shared results are no longer this scan's to change.
    return generation == largeFileResults_->scanGeneration && !currentTaskIsCancelled();
}

void VorloStore::stopLargeFileScan(std::int64_t generation) {
    // An overtaken scan leaves every flag to the newer one.
    if (generation == largeFileResults_->scanGeneration) {
        assign(largeFileResults_->isScanningLargeFiles, false);
    }
}

void VorloStore::applyLargeFileScanExclusions(std::vector<LargeFile>& pending,
                                              std::int64_t& seenRevision,
                                              std::optional<ScanExclusions>& exclusions) {
    // Exclusions the user adds while the scan runs reach the rows found so far.
    if (exclusionRevision_ == seenRevision) {
        return;
    }
    // exclusions stays empty until the first change, which is how the walk's loop knows that it
    // has nothing to check.
    seenRevision = exclusionRevision_;
    exclusions = ScanExclusions::current();
    auto covered = [&](const LargeFile& file) { return exclusions->covers(file.id); };
    std::erase_if(pending, covered);
    // The list is replaced only when a shown row is covered, so an exclusion elsewhere doesn't
    // raise the revision.
    if (std::any_of(largeFileResults_->rows.begin(), largeFileResults_->rows.end(), covered)) {
        auto rows = largeFileResults_->rows;
        std::erase_if(rows, covered);
        setLargeFiles(std::move(rows));
    }
}

void VorloStore::publishLargeFiles(std::vector<LargeFile>& pending, std::int64_t& seenRevision,
                                   std::optional<ScanExclusions>& exclusions) {
    // Exclusions come first, while both lists are whole; the merge below moves the contents out of
    // them.
    applyLargeFileScanExclusions(pending, seenRevision, exclusions);
    // The shown rows are sorted already: the new ones, sorted alike, merge in
    // after the rows of their size found before them.
    auto bySize = [](const LargeFile& a, const LargeFile& b) { return a.sizeBytes > b.sizeBytes; };
    std::stable_sort(pending.begin(), pending.end(), bySize);
    auto& shown = largeFileResults_->rows;
    std::vector<LargeFile> merged;
    merged.reserve(shown.size() + pending.size());
    // At equal sizes std::merge takes the shown row first: 9, 5 shown and 7, 5 pending give 9, 7,
    // 5, 5 with the shown 5 ahead. The shown rows are left moved-from until setLargeFiles replaces
    // them, so nothing may await or publish in between.
    std::merge(std::make_move_iterator(shown.begin()), std::make_move_iterator(shown.end()),
               std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()),
               std::back_inserter(merged), bySize);
    pending.clear();
    setLargeFiles(std::move(merged));
}

MainTask<void> VorloStore::scanLargeFilesIfNeeded() {
    // Permission can have changed since it was last read, so it is refreshed before being tested.
    refreshPermission();
    // A scan that is running or complete is left alone; calling scanLargeFiles directly starts
    // over regardless.
    if (!hasFullDiskAccess_ || largeFileResults_->isScanningLargeFiles ||
        largeFileResults_->hasCompletedScan) {
        co_return;
    }
    co_await scanLargeFiles();
}

MainTask<void> VorloStore::scanLargeFiles() {
    refreshPermission();
    if (!hasFullDiskAccess_) {
        co_return;
    }
    // Raising the number overtakes a scan still running: it finds the mismatch when its next await
    // resumes, stops its streams and leaves the scanning flag alone.
    const auto generation = ++largeFileResults_->scanGeneration;
    assign(largeFileResults_->isScanningLargeFiles, true);
    largeFileResults_->hasCompletedScan = false;
    largeFileResults_->completedFilter.reset();
    setLargeFiles({});
    largeFileResults_->summary.reset();
    largeFileResults_->categoryFilter = "all";
    largeFileResults_->selection.ids.clear();
    // The duplicate scan works on the old rows, so it is cancelled before its results and
    // fingerprints are reset.
    duplicateScanTask_.cancel();
    duplicateScanTask_ = {};
    largeFileResults_->duplicates.reset();
    largeFileResults_->duplicateFingerprints.clear();
    didChange();

    // Read once, so that the thresholds used here and the filter stamped on the record agree even
    // if the setting changes during the scan.
    const auto filter = LargeFileFilterSnapshot::current(defaults_);
    const auto minBytes = LargeFileSizeThresholds::bytes(filter.size());
    const auto staleDays = LargeFileAgeThresholds::days(filter.age());
    std::vector<LargeFile> pending;  // found, not yet published
    auto seenRevision = exclusionRevision_;
    std::optional<ScanExclusions> exclusions;
    const auto access = hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited;

    auto openModels = [&](AIModelScanner::Pass pass) {
        return scanSources_.aiModels ? scanSources_.aiModels(minBytes, staleDays, access, pass)
                                     : endedStream<LargeFile>();
    };
    // Both model passes are opened up front but read at different times: knownStores before the
    // walk, looseWeights after it.
    auto loose = openModels(AIModelScanner::Pass::looseWeights);
    auto known = openModels(AIModelScanner::Pass::knownStores);
    auto walk = endedStream<LargeFileScanEvent>();
    // Captures by reference, so it also reaches the walk stream assigned later; until then it
    // meets the ended one.
    auto stop = [&] {
        stopStream(*background_, loose);
        stopStream(*background_, known);
        stopStream(*background_, walk);
        stopLargeFileScan(generation);
    };
    // Model files of one pass: excluded ones are dropped as they come.
    auto takeModelRow = [&](std::optional<LargeFile>& row) {
        if (!ExcludedPathsStore::isExcluded(row->path)) {
            pending.push_back(std::move(*row));
        }
    };

    for (;;) {
        auto row = co_await known.inbox.next();
        // Tested before the row is used. Once overtaken, the rows still in pending are dropped
        // with this scan.
        if (!isCurrentLargeFileScan(generation)) {
            stop();
            co_return;
        }
        if (!row) {
            break;
        }
        takeModelRow(row);
    }
    // Models from known stores are shown before the walk begins.
    publishLargeFiles(pending, seenRevision, exclusions);

    if (scanSources_.largeFiles) {
        walk = scanSources_.largeFiles(minBytes, staleDays);
    }
    std::optional<LargeFileScanSummary> summary;
    for (;;) {
        auto event = co_await walk.inbox.next();
        if (!isCurrentLargeFileScan(generation)) {
            stop();
            co_return;
        }
        if (!event) {
            break;
        }
        // The summary is one event among the others and doesn't end the loop; the end of the inbox
        // does.
        if (const auto* finished = event->finished()) {
            summary = *finished;
            continue;
        }
        const auto* file = event->file();
        if (!file) {
            continue;
        }
        // Done for each file, so an exclusion added during the walk reaches shown, pending and
        // incoming rows alike.
        applyLargeFileScanExclusions(pending, seenRevision, exclusions);
        if (exclusions && exclusions->covers(file->id)) {
            continue;
        }
        pending.push_back(*file);
        const auto shown = largeFileResults_->rows.size();
        // With 1000 rows shown, 1000 / 16 is 62: totals of 1025 and 1050 leave 25 and 50 waiting,
        // too few, and 1075 publishes 75. While few rows are shown, the multiple of 25 decides
        // alone.
        if ((shown + pending.size()) % kLargeFileBatch == 0 &&
            pending.size() >= shown / kLargeFileBatchShare) {
            publishLargeFiles(pending, seenRevision, exclusions);
        }
    }

    for (;;) {
        auto row = co_await loose.inbox.next();
        if (!isCurrentLargeFileScan(generation)) {
            stop();
            co_return;
        }
        if (!row) {
            break;
        }
        takeModelRow(row);
    }

    // Takes the loose weights together with the walk's rows that fell short of a batch.
    publishLargeFiles(pending, seenRevision, exclusions);
    largeFileResults_->summary = summary;
    largeFileResults_->hasCompletedScan = true;
    largeFileResults_->completedFilter = filter;
    didChange();
    stampScanRecords({OverviewCategory::largeFiles}, now_(), filter);
    // Remembers the size and category of each file behind the new record. The entries outlive the
    // start of the next scan, so that removeClearedLargeFileRows can lower the old record for
    // files deleted while that scan runs.
    largeFileResults_->recordedSizes.clear();
    std::vector<LargeFile> trashable;
    for (const auto& file : largeFileResults_->rows) {
        largeFileResults_->recordedSizes.emplace(file.id,
                                                 std::make_pair(file.sizeBytes, file.category));
        if (file.canMoveToTrash) {
            trashable.push_back(file);
        }
    }
    startDuplicateScan(std::move(trashable), generation);
    // The scanning flag falls last, and as in stopLargeFileScan only the newest scan may lower it.
    if (generation == largeFileResults_->scanGeneration) {
        assign(largeFileResults_->isScanningLargeFiles, false);
    }
}

// ---- Selection ----

void VorloStore::setLargeFileSelected(const std::string& id, bool isSelected) {
    // Ids aren't checked against the rows; one without a row counts for nothing, since
    // selectedLargeFiles walks the rows.
    if (isSelected) {
        largeFileResults_->selection.ids.insert(id);
    } else {
        largeFileResults_->selection.ids.erase(id);
    }
    didChange();
}

void VorloStore::setAllLargeFilesSelected(bool isSelected, const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        if (isSelected) {
            largeFileResults_->selection.ids.insert(id);
        } else {
            largeFileResults_->selection.ids.erase(id);
        }
    }
    // One notification covers the whole batch.
    didChange();
}

std::vector<LargeFile> VorloStore::selectedLargeFiles() const {
    std::vector<LargeFile> selected;
    if (largeFileResults_->selection.ids.empty()) {
        return selected;
    }
    // Walking the rows gives the result in list order, whatever the order of selection.
    for (const auto& file : largeFileResults_->rows) {
        if (largeFileResults_->selection.ids.count(file.id) != 0) {
            selected.push_back(file);
        }
    }
    return selected;
}

std::vector<LargeFile> VorloStore::selectedTrashableLargeFiles() const {
    auto selected = selectedLargeFiles();
    // The count, the byte sum and the deletion sheet go through this filter, so a selected row
    // that can't be trashed is missing from all three alike.
    std::erase_if(selected, [](const LargeFile& file) { return !file.canMoveToTrash; });
    return selected;
}

std::int64_t VorloStore::selectedLargeFileCount() const {
    return static_cast<std::int64_t>(selectedTrashableLargeFiles().size());
}

std::int64_t VorloStore::selectedLargeFileBytes() const {
    std::int64_t bytes = 0;
    for (const auto& file : selectedTrashableLargeFiles()) {
        bytes += file.sizeBytes;
    }
    return bytes;
}

std::vector<LargeFile> VorloStore::selectedRemovableDownloads() const {
    auto selected = selectedLargeFiles();
    std::erase_if(selected, [](const LargeFile& file) { return !file.canRemoveDownload; });
    return selected;
}

bool VorloStore::hasRemovableDownloads() const {
    // Looks at the whole list, not at the selection.
    return std::any_of(largeFileResults_->rows.begin(), largeFileResults_->rows.end(),
                       [](const LargeFile& file) { return file.canRemoveDownload; });
}

std::vector<DuplicateGroup> VorloStore::duplicateGroupsFullyConsumedBy(
    const std::set<std::string>& ids) const {
    std::vector<DuplicateGroup> consumed;
    if (largeFileResults_->duplicates.index.groups.empty() || ids.empty()) {
        return consumed;
    }
    for (const auto& group : largeFileResults_->duplicates.index.groups) {
        // A group counts only when no copy would remain: for files a, b and c, the ids a and b
        // don't report it, while a, b and c do.
        if (std::all_of(group.fileIDs.begin(), group.fileIDs.end(),
                        [&](const std::string& id) { return ids.count(id) != 0; })) {
            consumed.push_back(group);
        }
    }
    return consumed;
}

// ---- Exclusions ----

void VorloStore::excludeLargeFileFromScans(const LargeFile& file) {
    // The exclusion is written and refreshed before the results are pruned, so that pruning
    // already finds it.
    writeExclusion(file.path, file.displayName());
    refreshExcludedPaths();
    pruneExcludedResults();
}

void VorloStore::excludeLargeFileFolderFromScans(const LargeFile& file) {
    // Excludes the parent, and so the file's neighbours too: /a/b/c.mov gives /a/b.
    excludeFoldersFromScans({std::filesystem::path(file.path).parent_path().string()});
}

void VorloStore::pruneExcludedLargeFiles() {
    std::set<std::string> ids;
    for (const auto& file : largeFileResults_->rows) {
        if (ExcludedPathsStore::isExcluded(file.path)) {
            ids.insert(file.id);
        }
    }
    // Without a covered row, neither the revision nor the views are disturbed.
    if (ids.empty()) {
        return;
    }
    auto rows = largeFileResults_->rows;
    std::erase_if(rows, [&](const LargeFile& file) { return ids.count(file.id) != 0; });
    setLargeFiles(std::move(rows));
    for (const auto& id : ids) {
        largeFileResults_->selection.ids.erase(id);
    }
    largeFileResults_->duplicates.removeFiles(ids);
    didChange();
}

}  // namespace vorlo
