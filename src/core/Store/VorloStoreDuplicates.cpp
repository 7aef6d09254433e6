/*
 * Finds files with the same contents, prepares the removal of spare copies, and removes local
 * iCloud downloads. A scan hashes on a background worker, returns to the store, and publishes an
 * index together with the fingerprints the files had while they were read. Cleanup then runs in
 * two steps: a request method snapshots what the user sees into a pending value, and the matching
 * confirm method takes that value and acts on it. The fingerprints link the two halves, because a
 * copy is passed on for deletion only if it and its keeper still match them.
 */
#include <algorithm>
#include <stop_token>

#include "core/LargeFiles/DuplicateFileDetector.hpp"
#include "core/LargeFiles/DuplicateKeeper.hpp"
#include "core/LargeFiles/ICloudDownloadRemover.hpp"
#include "core/LargeFiles/LargeFileCategoryFilter.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using Fingerprints = std::map<std::string, DuplicateFileFingerprint>;

// Carries the outcome of detectDuplicates from the background worker back to runDuplicateScan.
// Fingerprints are added for members of a group only, so a file without a twin has no entry, and
// verifiedTargets treats a missing entry as changed.
struct DetectedDuplicates {
    DuplicateIndex index;
    // The fingerprint of every compared file, unchanged while it was read.
    Fingerprints fingerprints;
};

// Compares the rows' contents and keeps only the files that stayed the same
// while they were read, with the fingerprint they had then.
DetectedDuplicates detectDuplicates(const DuplicateFileDetector& detector,
                                    const std::vector<LargeFile>& files, std::stop_token stop) {
    // Groups carry ids only, so this map leads back to the path for the second fingerprint.
    std::map<std::string, std::string> pathByID;
    Fingerprints before;
    for (const auto& file : files) {
        pathByID.emplace(file.id, file.path);
        if (auto print = DuplicateFileFingerprint::of(file.path)) {
            before.emplace(file.id, *print);
        }
    }
    // The fingerprints in before must be taken ahead of this call. Taken later, they could not
    // reveal a file that was rewritten while its contents were being compared.
    DetectedDuplicates result{detector.findDuplicates(files, stop), {}};
    std::set<std::string> changed;
    for (const auto& group : result.index.groups) {
        for (const auto& id : group.fileIDs) {
            auto now = DuplicateFileFingerprint::of(pathByID[id]);
            auto then = before.find(id);
            // Three cases count as changed: the file can't be fingerprinted now, it couldn't be
            // before the comparison, or the two fingerprints differ. If a and b are grouped and b
            // was written to meanwhile, b lands in changed and only a gets a stored fingerprint.
            if (!now || then == before.end() || *now != then->second) {
                changed.insert(id);
            } else {
                result.fingerprints.emplace(id, *now);
            }
        }
    }
    if (!changed.empty()) {
        result.index = result.index.removing(changed);
    }
    return result;
}

// Builds the entry that tells the user a file stayed where it is. The reason is the untranslated
// text; it is looked up here, so the constants below can stay plain strings.
SkippedDeletionItem keptCopy(const LargeFile& file, const char* reason) {
    return SkippedDeletionItem(file.path, file.displayName(), Bundle::localizedString(reason), true,
                               DeletionRoute::userSelected(false, false));
}

const char* const kKeeperNotInSet =
    "Glimbrook left every copy of this file in place: the copy to keep is not one of them.";
const char* const kKeeperChanged =
    "Glimbrook left every copy of this file in place: the copy to keep changed or is gone since "
    "the scan.";
const char* const kCopyChanged = "This file changed since the scan, so Glimbrook left it in place.";

// Splits the checked copies into those to delete and those to report. A set whose keeper fails the
// check adds a single skipped entry, for the keeper, and no targets.
struct DuplicateCleanupPlan {
    std::vector<LargeFile> targets;
    std::vector<SkippedDeletionItem> skipped;
};

// One set with its keeper, for the check made just before the copies move.
struct KeeperAndCopies {
    // Must not appear in copies as well, or the file meant to stay would become a target.
    LargeFile keeper;
    std::vector<LargeFile> copies;
};

// A copy goes only while the keeper still is the file that was compared and
// the copy still is too; otherwise the copy (or the whole set) stays.
DuplicateCleanupPlan verifiedTargets(const std::vector<KeeperAndCopies>& sets,
                                     const Fingerprints& compared) {
    DuplicateCleanupPlan plan;
    // Gives the current fingerprint if the file still matches the compared one, and nothing if it
    // is unreadable, was never compared or differs. Returning the fingerprint rather than a bool
    // lets the loop compare sizes without reading the file's state again.
    auto unchanged = [&](const LargeFile& file) -> std::optional<DuplicateFileFingerprint> {
        auto now = DuplicateFileFingerprint::of(file.path);
        auto then = compared.find(file.id);
        if (!now || then == compared.end() || *now != then->second) {
            return std::nullopt;
        }
        return now;
    };
    for (const auto& set : sets) {
        auto keeper = unchanged(set.keeper);
        // Without a proven keeper no copy may go, so the rest of the set is not even looked at. A
        // set with a changed keeper and three copies yields no targets and one skipped entry.
        if (!keeper) {
            plan.skipped.push_back(keptCopy(set.keeper, kKeeperChanged));
            continue;
        }
        for (const auto& copy : set.copies) {
            auto print = unchanged(copy);
            // The size test is a second guard on top of the fingerprints: a 480-byte copy next to
            // a 500-byte keeper stays even if both are unchanged. The test for an empty print has
            // to come first, since print is dereferenced after it.
            if (!print || print->sizeBytes != keeper->sizeBytes) {
                plan.skipped.push_back(keptCopy(copy, kCopyChanged));
                continue;
            }
            plan.targets.push_back(copy);
        }
    }
    return plan;
}

}  // namespace

// ---- Detection ----

void VorloStore::startDuplicateScan(std::vector<LargeFile> files, std::int64_t generation) {
    // With no rows the checking state is left as it was and no task starts. Otherwise the state
    // switches to checking before the task is spawned, so the task's own ending can't be
    // overwritten by it.
    if (files.empty()) {
        return;
    }
    largeFileResults_->duplicates.beginChecking();
    didChange();
    duplicateScanTask_ = tasks_.spawn(runDuplicateScan(std::move(files), generation));
}

// Hashes in the background, then ends in one of three ways: it leaves everything alone if a newer
// scan has begun, resets the checking state if it was cancelled, or publishes the index. The
// generation is the caller's scan number and is compared with the store's after the wait.
MainTask<void> VorloStore::runDuplicateScan(std::vector<LargeFile> files, std::int64_t generation) {
    // A new scan cancels this task; the hashing stops with it.
    std::stop_source cancelled;
    std::uint64_t hook = 0;
    auto* task = currentTaskState();
    if (task) {
        // The hook holds a copy of the stop source. Copies share one stop state, so a request made
        // here reaches the token that detectDuplicates was given.
        hook = task->addCancelHook([cancelled]() mutable { cancelled.request_stop(); });
    }
    auto future = background_->value<DetectedDuplicates>([detector = duplicateDetector_,
                                                          files = std::move(files),
                                                          cancelled](std::stop_token stop) mutable {
        // Work can be stopped from two sides, by the task's cancel hook and by the worker's own
        // token. This callback forwards the second into the first, so the detector has a single
        // token to watch. It also fires if the stop was requested before this line ran.
        std::stop_callback ownerGone(stop, [&cancelled] { cancelled.request_stop(); });
        return detectDuplicates(*detector, files, cancelled.get_token());
    });
    auto detected = co_await future;
    if (task) {
        task->removeCancelHook(hook);
    }
    // This test must precede the cancellation test. A task replaced by a newer scan may also be
    // cancelled, and calling cancelChecking for it would end the checking state that now belongs
    // to the newer scan.
    if (generation != largeFileResults_->scanGeneration) {
        co_return;
    }
    if (currentTaskIsCancelled()) {
        largeFileResults_->duplicates.cancelChecking();
        didChange();
        co_return;
    }
    // Rows can disappear while the hashing runs. If the index groups a, b and c but the list now
    // shows just a and b, c goes into gone and is taken out before the index is published.
    std::set<std::string> present;
    for (const auto& file : largeFileResults_->rows) {
        present.insert(file.id);
    }
    std::set<std::string> gone;
    for (const auto& [id, group] : detected.index.groupIDByFileID) {
        if (present.count(id) == 0) {
            gone.insert(id);
        }
    }
    auto index = detected.index.removing(gone).withDisplaySizes(largeFileResults_->rows);
    // Stored before finish and didChange, so that whoever sees the new groups also finds the
    // fingerprints a cleanup needs. Entries of files in gone stay in the map, where lookups go by
    // the id of a listed copy.
    largeFileResults_->duplicateFingerprints = std::move(detected.fingerprints);
    largeFileResults_->duplicates.finish(std::move(index));
    didChange();
}

// ---- Duplicate cleanup ----

void VorloStore::requestDuplicateCleanup(const std::string& searchQuery) {
    const auto& index = largeFileResults_->duplicates.index;
    if (index.groups.empty()) {
        return;
    }
    DuplicateCleanupRequest request;
    for (const auto& section :
         LargeFileCategoryFilter::duplicateSections(largeFileResults_->rows, searchQuery, index)) {
        DuplicateCopySet set;
        set.id = section.groupID;
        for (auto position : section.memberIndices) {
            // Positions are valid only for the present row list, so the rows themselves are
            // copied. The request then survives changes to the list while the user decides.
            set.copies.push_back(largeFileResults_->rows[position]);
        }
        if (set.copies.empty()) {
            continue;
        }
        // The fallback to the first copy is valid because empty sets were skipped above. It gives
        // each set a keeper even if no suggestion can be made.
        set.suggestedKeeperID =
            DuplicateKeeper::suggestedKeeperID(set.copies).value_or(set.copies.front().id);
        request.sets.push_back(std::move(set));
    }
    if (request.sets.empty()) {
        return;
    }
    assign(pendingDuplicateCleanup_, std::optional<DuplicateCleanupRequest>(std::move(request)));
}

void VorloStore::dismissDuplicateCleanup() {
    assign(pendingDuplicateCleanup_, std::optional<DuplicateCleanupRequest>());
}

// Settles a keeper for each set, checks the files again in the background and hands the result to
// the deletion. The map gives the chosen file id by group id; a group missing from it uses its
// suggested keeper.
MainTask<void> VorloStore::confirmDuplicateCleanup(
    std::map<std::string, std::string> keeperByGroupID) {
    // Taking the request out before the first wait means that a second confirmation finds nothing
    // and returns.
    auto request = std::exchange(pendingDuplicateCleanup_, std::nullopt);
    didChange();
    if (!request) {
        co_return;
    }
    std::vector<KeeperAndCopies> sets;
    std::vector<SkippedDeletionItem> skipped;
    for (const auto& set : request->sets) {
        auto chosen = keeperByGroupID.find(set.id);
        const auto& keeperID =
            chosen != keeperByGroupID.end() ? chosen->second : set.suggestedKeeperID;
        // For copies a, b and c with b chosen, b becomes the keeper and a and c the copies. A
        // chosen id that is not in the set finds no keeper, and the set is reported instead.
        auto keeper = std::find_if(set.copies.begin(), set.copies.end(),
                                   [&](const LargeFile& copy) { return copy.id == keeperID; });
        if (keeper == set.copies.end()) {
            // Without a copy to keep, every copy would go: the set stays whole.
            if (!set.copies.empty()) {
                skipped.push_back(keptCopy(set.copies.front(), kKeeperNotInSet));
            }
            continue;
        }
        KeeperAndCopies entry{*keeper, {}};
        for (const auto& copy : set.copies) {
            if (copy.id != keeperID) {
                entry.copies.push_back(copy);
            }
        }
        sets.push_back(std::move(entry));
    }
    // The fingerprints are copied into the job, because a new scan may replace the store's map
    // while the worker is reading files.
    auto future = background_->value<DuplicateCleanupPlan>(
        [sets = std::move(sets), compared = largeFileResults_->duplicateFingerprints](
            std::stop_token) { return verifiedTargets(sets, compared); });
    auto plan = co_await future;
    skipped.insert(skipped.end(), plan.skipped.begin(), plan.skipped.end());
    // Called even with no targets, so that the skipped entries are still passed on.
    co_await performLargeFileDeletion(std::move(plan.targets), std::move(skipped));
}

// ---- Download removal ----

void VorloStore::requestRemoveDownloads(const std::optional<LargeFile>& file) {
    RemoveDownloadRequest request;
    if (file) {
        if (!file->canRemoveDownload) {
            return;
        }
        request.files = {*file};
    } else {
        for (const auto& row : selectedLargeFiles()) {
            if (row.canRemoveDownload) {
                request.files.push_back(row);
            } else if (row.syncsWithICloud) {
                ++request.notReadyCount;
            } else {
                ++request.localOnlyCount;
            }
        }
        if (request.files.empty()) {
            return;
        }
        request.fromSelection = true;
    }
    assign(pendingRemoveDownload_, std::optional<RemoveDownloadRequest>(std::move(request)));
}

void VorloStore::dismissRemoveDownloads() {
    assign(pendingRemoveDownload_, std::optional<RemoveDownloadRequest>());
}

void VorloStore::dismissRemoveDownloadResult() {
    assign(removeDownloadResult_, std::optional<RemoveDownloadResult>());
}

MainTask<void> VorloStore::confirmRemoveDownloads() {
    auto request = std::exchange(pendingRemoveDownload_, std::nullopt);
    didChange();
    if (!request) {
        co_return;
    }
    std::vector<std::string> paths;
    for (const auto& file : request->files) {
        // Checked at confirmation because a path may have been excluded after the request was
        // made.
        if (!ExcludedPathsStore::isExcluded(file.path)) {
            paths.push_back(file.path);
        }
    }
    // The order matters: the claim is not attempted when there is nothing left to remove. Past
    // this point the deleting flag is raised and has to be lowered at the end.
    if (paths.empty() || !claimConfirmedCleanOrExplain()) {
        co_return;
    }
    setIsDeleting(true);
    assign(errorMessage_, std::optional<std::string>());
    auto future = background_->value<ICloudDownloadReport>(
        [remover = iCloudDownloadRemover_, history = history_,
         paths = std::move(paths)](std::stop_token stop) {
            auto report = remover->removeDownloads(paths, stop);
            if (!report.removed.empty()) {
                // Evicted bytes were not moved to the Trash: the history only.
                (void)history->appendICloudDownloadRemoval(report);
            }
            return report;
        });
    auto report = co_await future;

    std::set<std::string> removed;
    for (const auto& item : report.removed) {
        removed.insert(item.path);
    }
    std::vector<LargeFile> cleared;
    for (const auto& file : largeFileResults_->rows) {
        // Row ids are compared with reported paths, so this works only while a row's id is its
        // path.
        if (removed.count(file.id) != 0) {
            cleared.push_back(file);
        }
    }
    removeClearedLargeFileRows(cleared);
    std::int64_t stillSelected = 0;
    if (request->fromSelection) {
        std::set<std::string> skipped;
        for (const auto& item : report.skipped) {
            skipped.insert(item.path);
        }
        // Counted after the cleared rows are gone, leaving out the files the report lists as
        // skipped. If 3 rows are still selected and 1 of them was skipped, the count is 2.
        for (const auto& file : selectedLargeFiles()) {
            if (skipped.count(file.id) == 0) {
                ++stillSelected;
            }
        }
    }
    assign(removeDownloadResult_,
           std::optional<RemoveDownloadResult>(RemoveDownloadResult{report, stillSelected}));
    setIsDeleting(false);
}

}  // namespace vorlo
