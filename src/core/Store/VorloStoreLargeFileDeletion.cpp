/*
 * Carries selected large files from the confirmation sheet to the deleter and back into the list.
 * Opening the sheet freezes the chosen rows; confirming moves them into performLargeFileDeletion,
 * which filters them again and packs them as a UserSelectedDeletion. runUserSelectedDeletion then
 * deletes and records as background work, resumes after the await to publish the report, and calls
 * the removeRows hook. Rows whose files are gone leave the list, the selection and the duplicate
 * index together, and the saved scan record is lowered when no settled list keeps it current.
 */
#include <algorithm>
#include <filesystem>
#include <set>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

const Log::Logger& largeFileLog() {
    static const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "largeFiles"};
    return logger;
}

}  // namespace

// ---- The sheet ----

void VorloStore::presentLargeFileDeletionSheet() {
    // With nothing movable selected the sheet stays closed.
    auto files = selectedTrashableLargeFiles();
    if (files.empty()) {
        return;
    }
    // The user confirms what the sheet shows: its list is fixed when it opens.
    largeFileDeletionSheetFiles_ = std::move(files);
    assign(showLargeFileDeletionSheet_, true);
}

// Judged on the frozen list, not on the live selection, so the duplicate groups named here match
// the rows the sheet shows.
std::vector<DuplicateGroup> VorloStore::largeFileDeletionSheetConsumedGroups() const {
    std::set<std::string> ids;
    for (const auto& file : largeFileDeletionSheetFiles_) {
        ids.insert(file.id);
    }
    return duplicateGroupsFullyConsumedBy(ids);
}

void VorloStore::dismissLargeFileDeletionSheet() {
    largeFileDeletionSheetFiles_.clear();
    assign(showLargeFileDeletionSheet_, false);
}

MainTask<void> VorloStore::confirmLargeFileDeletion() {
    // The exchange empties the frozen list before the await, so confirming twice hands over no
    // rows the second time and performLargeFileDeletion returns early.
    auto files = std::exchange(largeFileDeletionSheetFiles_, {});
    assign(showLargeFileDeletionSheet_, false);
    co_await performLargeFileDeletion(std::move(files));
}

// ---- The deletion ----

VorloStore::UserSelectedDeletion VorloStore::largeFileDeletion(const std::vector<LargeFile>& rows) {
    UserSelectedDeletion deletion;
    for (const auto& row : rows) {
        const auto name = row.displayName();
        // A row can stand for several paths: each goes to the deleter by itself, and all of them
        // carry the row's name.
        for (const auto& component : row.componentPaths) {
            deletion.urls.push_back(component);
            deletion.pathToDisplayName[component] = name;
            if (row.kind && row.kind->tag == LargeFileKind::Case::aiModel) {
                deletion.aiModelPaths.insert(component);
            }
        }
        // sizeBytes covers the whole row, so it serves as a per-path expectation just for rows of
        // one path. A 6 GB row in two parts adds 6 GB to totalBytes but gives neither part an
        // expected size.
        if (row.componentPaths.size() == 1) {
            deletion.pathToExpectedSizeBytes[row.componentPaths.front()] = row.sizeBytes;
        }
        deletion.totalBytes += row.sizeBytes;
    }
    deletion.source = CleanupSource::largeFiles;
    deletion.failureMessage =
        Bundle::localizedString("Unable to delete the selected files. Please try again.");
    // Runs after the deletion, against the rows listed by then. They are collected first because
    // removeClearedLargeFileRows replaces the list being walked.
    deletion.removeRows = [this](const std::set<std::string>& deleted) {
        std::vector<LargeFile> cleared;
        for (const auto& file : largeFileResults_->rows) {
            if (file.isFullyRemoved(deleted)) {
                cleared.push_back(file);
            }
        }
        removeClearedLargeFileRows(cleared);
    };
    return deletion;
}

MainTask<void> VorloStore::performLargeFileDeletion(std::vector<LargeFile> targets,
                                                    std::vector<SkippedDeletionItem> skipped) {
    // Asked again because a path can have been excluded while the sheet was open, and the frozen
    // rows don't follow such a change.
    std::erase_if(targets, [](const LargeFile& file) {
        return !file.canMoveToTrash || ExcludedPathsStore::isExcluded(file.path);
    });
    // Items skipped beforehand are enough for a run, so that they reach the report. The claim
    // stands last in the condition: with nothing to do it isn't made.
    if ((targets.empty() && skipped.empty()) || !claimConfirmedCleanOrExplain()) {
        co_return;
    }
    auto deletion = largeFileDeletion(targets);
    deletion.skippedBeforeRun = std::move(skipped);
    co_await runUserSelectedDeletion(std::move(deletion));
}

MainTask<void> VorloStore::runUserSelectedDeletion(UserSelectedDeletion deletion) {
    auto buffer = std::make_shared<DeletionProgressBuffer>();
    // The totals are read now, since the job below moves urls out of the deletion.
    auto session = DeletionSession::live(deletion.totalBytes,
                                         static_cast<std::int64_t>(deletion.urls.size()), now_());
    assign(manualDeletionSession_, session);
    auto poller = session->pollProgress(buffer);
    setIsDeleting(true);
    assign(errorMessage_, std::optional<std::string>());
    const auto started = monotonicNow_();

    // The job owns its inputs and doesn't touch the store. What stays behind in deletion, such as
    // the hooks and the failure message, is used after the await.
    auto job = [deleter = fileDeleter_, history = history_, ledger = ledger_,
                urls = std::move(deletion.urls), names = std::move(deletion.pathToDisplayName),
                sizes = std::move(deletion.pathToExpectedSizeBytes),
                models = std::move(deletion.aiModelPaths),
                privileged = std::move(deletion.privilegedEligiblePaths),
                skipped = std::move(deletion.skippedBeforeRun), source = deletion.source,
                progress = DeletionProgressBuffer::intake(buffer)](
                   std::stop_token) -> std::optional<DeletionReport> {
        const Recording recording{CleanupTrigger::manual, source, true};
        const std::shared_ptr<CleanupJournal> journal = journalFor(*history, recording);
        std::optional<DeletionReport> report;
        try {
            // An exception from the deleter becomes an empty optional, which takes the failure
            // branch after the await.
            report = deleter->deleteUserSelectedFiles(urls, names, sizes, models, privileged, {},
                                                      progress, journalIntake(journal));
        } catch (const std::exception& error) {
            largeFileLog().error(std::string("the deleter gave up: ") + error.what());
            return std::nullopt;
        }
        // Joined before recordCleanup so that it sees the skipped items too. A recording failure
        // travels inside the report and doesn't turn the deletion into a failed one.
        report->skippedItems.insert(report->skippedItems.end(), skipped.begin(), skipped.end());
        report->recordingFailure =
            recordCleanup(*history, *ledger, *report, recording, journal.get());
        return report;
    };
    auto future = background_->value<std::optional<DeletionReport>>(std::move(job));
    auto report = co_await future;
    // The poller is stopped before either outcome touches the session.
    poller->cancel();
    if (!report) {
        // This hook runs while the session is still published; the next step drops it.
        if (deletion.beforeFailureCloses) {
            deletion.beforeFailureCloses();
        }
        assign(manualDeletionSession_, std::shared_ptr<DeletionSession>());
        assign(errorMessage_, std::optional<std::string>(deletion.failureMessage));
        setIsDeleting(false);
        co_return;
    }
    addMovedToTrashBytes(report->bytesMovedToTrash);
    assign(lastDeletionReport_, report);
    std::set<std::string> deleted;
    for (const auto& item : report->deletedItems) {
        // Put in standard form because the removal hooks look up the rows' paths among these
        // strings.
        deleted.insert(PathContainment::standardized(item.path));
    }
    // Rows go before the session completes, so a finished run isn't shown beside rows of files it
    // deleted.
    if (deletion.removeRows) {
        deletion.removeRows(deleted);
    }
    session->completeRun(report->bytesMovedToTrash, secondsSince(started),
                         report->userVisibleFailures(), report->movedToTrashCount(), 0);
    if (!report->ownershipWarningPaths.empty()) {
        session->noteTrashOwnershipWarning();
    }
    if (report->recordingFailure) {
        session->addNote(unrecordedCleanNote(*report->recordingFailure));
    }
    setIsDeleting(false);
}

// ---- Removing the rows ----

void VorloStore::removeUserSelectedRows(const std::set<std::string>& deletedPaths) {
    std::vector<LargeFile> cleared;
    for (const auto& file : largeFileResults_->rows) {
        const auto& parts = file.componentPaths;
        // Rows without a path in this run are passed over, so the disk isn't asked about them.
        bool touched = std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
            return deletedPaths.count(part) != 0;
        });
        if (!touched) {
            continue;
        }
        // A part also counts as gone when nothing is at its path any more. With parts A and B and
        // only A deleted now, the row goes if B is already missing and stays if B is there.
        // symlink_status looks at the link itself, so a dangling link still counts as present.
        bool allGone = std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
            std::error_code error;
            return deletedPaths.count(part) != 0 ||
                   !std::filesystem::exists(std::filesystem::symlink_status(part, error));
        });
        if (allGone) {
            cleared.push_back(file);
        }
    }
    removeClearedLargeFileRows(cleared);
    removeOrphanLeftoverRows(deletedPaths);
}

void VorloStore::removeClearedLargeFileRows(const std::vector<LargeFile>& files) {
    if (files.empty()) {
        return;
    }
    std::set<std::string> ids;
    for (const auto& file : files) {
        ids.insert(file.id);
    }
    // Works on a copy, because setLargeFiles takes a whole new list and raises the revision with
    // it.
    auto rows = largeFileResults_->rows;
    std::erase_if(rows, [&](const LargeFile& file) { return ids.count(file.id) != 0; });
    setLargeFiles(std::move(rows));
    for (const auto& id : ids) {
        largeFileResults_->selection.ids.erase(id);
    }
    largeFileResults_->duplicates.removeFiles(ids);

    std::vector<ScanRecord::RemovedLargeFile> removed;
    for (const auto& id : ids) {
        // recordedSizes holds what the finished scan counted. Erasing the entry keeps a file from
        // being subtracted twice; an id without an entry was not counted and is left out.
        auto found = largeFileResults_->recordedSizes.find(id);
        if (found != largeFileResults_->recordedSizes.end()) {
            removed.emplace_back(found->second.first,
                                 std::string(LargeFileCategories::rawValue(found->second.second)));
            largeFileResults_->recordedSizes.erase(found);
        }
    }
    auto record = scanRecords_.find(OverviewCategory::largeFiles);
    // A settled list keeps its record current through the refresh instead.
    const bool unsettled =
        !largeFileResults_->hasCompletedScan || largeFileResults_->isScanningLargeFiles;
    if (unsettled && !removed.empty() && record != scanRecords_.end()) {
        auto lowered = record->second;
        std::int64_t bytes = 0;
        for (const auto& [size, category] : removed) {
            bytes += size;
        }
        // Held at zero: a record of 5 GB from which 7 GB is taken ends at 0, and the count is held
        // likewise.
        lowered.bytes = std::max<std::int64_t>(lowered.bytes - bytes, 0);
        lowered.count =
            std::max<std::int64_t>(lowered.count - static_cast<std::int64_t>(removed.size()), 0);
        lowered.removeLargeFiles(removed);
        saveScanRecord(lowered, OverviewCategory::largeFiles);
    }
    didChange();
}

}  // namespace vorlo
