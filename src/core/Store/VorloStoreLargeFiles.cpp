#include <algorithm>
#include <filesystem>

#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

namespace {

// The batch size of the walk's rows between two publications.
constexpr std::size_t kLargeFileBatch = 25;

template <class Event>
void stopStream(BackgroundWork& background, ScanEventStream<Event>& stream) {
    if (auto stop = std::exchange(stream.stop, nullptr)) {
        // Stopping may wait for the producer's thread: never on the main actor.
        background.run([stop = std::move(stop)](std::stop_token) { stop(); });
    }
}

// A stream that has already ended, for a store built without the source.
template <class Event>
ScanEventStream<Event> endedStream() {
    ScanEventStream<Event> stream;
    stream.inbox.finish();
    return stream;
}

}  // namespace

// ---- The list ----

void VorloStore::setLargeFiles(std::vector<LargeFile> files) {
    largeFiles_ = std::move(files);
    ++largeFilesRevision_;
    categoryInputsDidChange();
    didChange();
}

void VorloStore::setLargeFileCategoryFilter(std::string rawValue) {
    if (largeFileCategoryFilter_ != rawValue) {
        assign(largeFileCategoryFilter_, std::move(rawValue));
    }
}

VorloStore::CategoryTotals VorloStore::largeFilesTotals() const {
    CategoryTotals totals;
    for (const auto& file : largeFiles_) {
        totals.count += 1;
        totals.bytes += file.sizeBytes;
    }
    return totals;
}

bool VorloStore::isAwaitingFirstLargeFileScan() const {
    if (!largeFiles_.empty()) {
        return false;
    }
    return !hasSessionResults(ScanStep::largeFiles);
}

std::optional<ScanRecord> VorloStore::largeFilesRecordForCurrentFilter() const {
    auto found = scanRecords_.find(OverviewCategory::largeFiles);
    if (found == scanRecords_.end() || !found->second.largeFileFilter ||
        *found->second.largeFileFilter != LargeFileFilterSnapshot::current(defaults_)) {
        return std::nullopt;
    }
    return found->second;
}

// ---- The scan ----

bool VorloStore::isCurrentLargeFileScan(std::int64_t generation) const {
    return generation == largeFileScanGeneration_ && !currentTaskIsCancelled();
}

void VorloStore::stopLargeFileScan(std::int64_t generation) {
    // An overtaken scan leaves every flag to the newer one.
    if (generation == largeFileScanGeneration_) {
        assign(isScanningLargeFiles_, false);
    }
}

void VorloStore::publishLargeFiles(std::vector<LargeFile>& working, std::int64_t& seenRevision,
                                   std::optional<ScanExclusions>& exclusions) {
    // Exclusions the user adds while the scan runs reach the rows found so far.
    if (exclusionRevision_ != seenRevision) {
        seenRevision = exclusionRevision_;
        exclusions = ScanExclusions::current();
        std::erase_if(working, [&](const LargeFile& file) { return exclusions->covers(file.id); });
    }
    auto sorted = working;
    std::stable_sort(sorted.begin(), sorted.end(), [](const LargeFile& a, const LargeFile& b) {
        return a.sizeBytes > b.sizeBytes;
    });
    setLargeFiles(std::move(sorted));
}

MainTask<void> VorloStore::scanLargeFilesIfNeeded() {
    refreshPermission();
    if (!hasFullDiskAccess_ || isScanningLargeFiles_ || hasCompletedLargeFileScan_) {
        co_return;
    }
    co_await scanLargeFiles();
}

MainTask<void> VorloStore::scanLargeFiles() {
    refreshPermission();
    if (!hasFullDiskAccess_) {
        co_return;
    }
    const auto generation = ++largeFileScanGeneration_;
    assign(isScanningLargeFiles_, true);
    hasCompletedLargeFileScan_ = false;
    completedLargeFileFilter_.reset();
    setLargeFiles({});
    largeFileScanSummary_.reset();
    largeFileCategoryFilter_ = "all";
    largeFileSelection_.ids.clear();
    duplicateScanTask_.cancel();
    duplicateScanTask_ = {};
    largeFileDuplicates_.reset();
    duplicateFingerprints_.clear();
    didChange();

    const auto filter = LargeFileFilterSnapshot::current(defaults_);
    const auto minBytes = LargeFileSizeThresholds::bytes(filter.size());
    const auto staleDays = LargeFileAgeThresholds::days(filter.age());
    std::vector<LargeFile> working;
    auto seenRevision = exclusionRevision_;
    std::optional<ScanExclusions> exclusions;
    const auto access = hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited;

    auto openModels = [&](AIModelScanner::Pass pass) {
        return scanSources_.aiModels ? scanSources_.aiModels(minBytes, staleDays, access, pass)
                                     : endedStream<LargeFile>();
    };
    auto loose = openModels(AIModelScanner::Pass::looseWeights);
    auto known = openModels(AIModelScanner::Pass::knownStores);
    auto walk = endedStream<LargeFileScanEvent>();
    auto stop = [&] {
        stopStream(*background_, loose);
        stopStream(*background_, known);
        stopStream(*background_, walk);
        stopLargeFileScan(generation);
    };
    // Model files of one pass: excluded ones are dropped as they come.
    auto takeModelRow = [&](std::optional<LargeFile>& row) {
        if (!ExcludedPathsStore::isExcluded(row->path)) {
            working.push_back(std::move(*row));
        }
    };

    for (;;) {
        auto row = co_await known.inbox.next();
        if (!isCurrentLargeFileScan(generation)) {
            stop();
            co_return;
        }
        if (!row) {
            break;
        }
        takeModelRow(row);
    }
    publishLargeFiles(working, seenRevision, exclusions);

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
        if (const auto* finished = event->finished()) {
            summary = *finished;
            continue;
        }
        const auto* file = event->file();
        if (!file) {
            continue;
        }
        if (exclusionRevision_ != seenRevision) {
            seenRevision = exclusionRevision_;
            exclusions = ScanExclusions::current();
            std::erase_if(working,
                          [&](const LargeFile& found) { return exclusions->covers(found.id); });
        }
        if (exclusions && exclusions->covers(file->id)) {
            continue;
        }
        working.push_back(*file);
        if (working.size() % kLargeFileBatch == 0) {
            publishLargeFiles(working, seenRevision, exclusions);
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

    publishLargeFiles(working, seenRevision, exclusions);
    largeFileScanSummary_ = summary;
    hasCompletedLargeFileScan_ = true;
    completedLargeFileFilter_ = filter;
    didChange();
    stampScanRecords({OverviewCategory::largeFiles}, now_(), filter);
    recordedLargeFileSizes_.clear();
    std::vector<LargeFile> trashable;
    for (const auto& file : largeFiles_) {
        recordedLargeFileSizes_.emplace(file.id, std::make_pair(file.sizeBytes, file.category));
        if (file.canMoveToTrash) {
            trashable.push_back(file);
        }
    }
    startDuplicateScan(std::move(trashable), generation);
    if (generation == largeFileScanGeneration_) {
        assign(isScanningLargeFiles_, false);
    }
}

// ---- Selection ----

void VorloStore::setLargeFileSelected(const std::string& id, bool isSelected) {
    if (isSelected) {
        largeFileSelection_.ids.insert(id);
    } else {
        largeFileSelection_.ids.erase(id);
    }
    didChange();
}

void VorloStore::setAllLargeFilesSelected(bool isSelected, const std::vector<std::string>& ids) {
    for (const auto& id : ids) {
        if (isSelected) {
            largeFileSelection_.ids.insert(id);
        } else {
            largeFileSelection_.ids.erase(id);
        }
    }
    didChange();
}

std::vector<LargeFile> VorloStore::selectedLargeFiles() const {
    std::vector<LargeFile> selected;
    if (largeFileSelection_.ids.empty()) {
        return selected;
    }
    for (const auto& file : largeFiles_) {
        if (largeFileSelection_.ids.count(file.id) != 0) {
            selected.push_back(file);
        }
    }
    return selected;
}

std::vector<LargeFile> VorloStore::selectedTrashableLargeFiles() const {
    auto selected = selectedLargeFiles();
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
    return std::any_of(largeFiles_.begin(), largeFiles_.end(),
                       [](const LargeFile& file) { return file.canRemoveDownload; });
}

std::vector<DuplicateGroup> VorloStore::duplicateGroupsFullyConsumedBySelection() const {
    std::vector<DuplicateGroup> consumed;
    const auto& ids = largeFileSelection_.ids;
    if (largeFileDuplicates_.index.groups.empty() || ids.empty()) {
        return consumed;
    }
    for (const auto& group : largeFileDuplicates_.index.groups) {
        if (std::all_of(group.fileIDs.begin(), group.fileIDs.end(),
                        [&](const std::string& id) { return ids.count(id) != 0; })) {
            consumed.push_back(group);
        }
    }
    return consumed;
}

// ---- Exclusions ----

void VorloStore::excludeLargeFileFromScans(const LargeFile& file) {
    writeExclusion(file.path, file.displayName());
    refreshExcludedPaths();
    pruneExcludedResults();
}

void VorloStore::excludeLargeFileFolderFromScans(const LargeFile& file) {
    excludeFoldersFromScans({std::filesystem::path(file.path).parent_path().string()});
}

void VorloStore::pruneExcludedLargeFiles() {
    std::set<std::string> ids;
    for (const auto& file : largeFiles_) {
        if (ExcludedPathsStore::isExcluded(file.path)) {
            ids.insert(file.id);
        }
    }
    if (ids.empty()) {
        return;
    }
    auto rows = largeFiles_;
    std::erase_if(rows, [&](const LargeFile& file) { return ids.count(file.id) != 0; });
    setLargeFiles(std::move(rows));
    for (const auto& id : ids) {
        largeFileSelection_.ids.erase(id);
    }
    largeFileDuplicates_.removeFiles(ids);
    didChange();
}

}  // namespace vorlo
