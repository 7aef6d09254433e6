/*
 * Carries a confirmed deletion from the sheet to its finished report. The candidates pass up to
 * three questions (high risk, missing lockfile, uncommitted git), are filtered once more and go to
 * the deleter in the background, where the run is journaled and then written to history and
 * ledger. Back in the store, the report updates totals, scan state, selection and the session on
 * show. From the lockfile question on, the steps share the staged candidates, and an empty staging
 * stops the flow wherever it stands. The deleting flag keeps a second confirmed clean out while
 * one runs.
 */
#include <algorithm>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

const Log::Logger& cleaningLog() {
    static const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "cleaning"};
    return logger;
}

const char* const kSimulatorSentence =
    "iOS simulators and simulator runtimes in this cleanup are deleted permanently through "
    "simctl and can't be put back.";

// Moves the value out and leaves the optional empty. A plain move would leave it holding a
// moved-from list, and a repeated confirmation would still find something staged.
template <class T>
std::optional<T> take(std::optional<T>& value) {
    auto taken = std::move(value);
    value.reset();
    return taken;
}

}  // namespace

// ---- Recording ----

std::optional<std::string> VorloStore::recordCleanup(CleanupHistoryStore& history,
                                                     CleanupLedgerStore& ledger,
                                                     const DeletionReport& report,
                                                     const Recording& recording,
                                                     CleanupJournal* journal) {
    // Items that were not removed are not cleanings: a run that removed
    // nothing leaves no history entry and no ledger session.
    if (report.deletedItems.empty()) {
        if (journal) {
            // Nothing is left to record, so the journal is closed here and the next start has
            // nothing to pick up from it.
            journal->finish();
        }
        return std::nullopt;
    }
    std::optional<std::string> why;
    // A failed history write does not stop the ledger write; when both fail, the reasons are
    // joined, as in "first; second".
    const auto failed = [&why](const std::string& failure) {
        why = why ? *why + "; " + failure : failure;
    };
    // The journal's identifier is reused when there is one, so that journal, history and ledger
    // name the same run alike. A fresh one here would leave the next start unable to match what
    // was already written.
    const UUID id = journal ? journal->clean().id : UUID::random();
    // The history entry is optional, while the ledger is written for each run that removed
    // something.
    if (recording.addToHistory) {
        if (auto failure = history.append(id, recording.trigger, report)) {
            cleaningLog().error("the cleanup history could not be written: " + *failure);
            failed(*failure);
        }
    }
    if (auto failure = ledger.record(report, id, recording.trigger, recording.source)) {
        cleaningLog().error("the cleanup ledger could not be written: " + *failure);
        failed(*failure);
    }
    // Not recorded whole: the journal stays, and the next start records what
    // is missing.
    if (journal && !why) {
        journal->finish();
    }
    // Empty when both writes went through, or when the history was not asked for and the ledger
    // write did.
    return why;
}

std::shared_ptr<CleanupJournal> VorloStore::journalFor(const CleanupHistoryStore& history,
                                                       const Recording& recording) {
    return CleanupJournal::begin(CleanupJournal::folderBeside(history.filePath()),
                                 {UUID::random(), std::chrono::system_clock::now(),
                                  recording.trigger, recording.source, recording.addToHistory});
}

// Without a journal the deleter gets an empty callback, and the run goes on unjournaled.
RemovalNoticeCallback VorloStore::journalIntake(const std::shared_ptr<CleanupJournal>& journal) {
    return journal ? CleanupJournal::intake(journal) : RemovalNoticeCallback();
}

std::string VorloStore::unrecordedCleanNote(const std::string& why) {
    return Bundle::localizedFormat(
        "This clean was not recorded in your cleaning history, so it will not count in your "
        "totals: %@",
        {why});
}

// Paths in the list and keys in both maps have the same standardized form, so a path from the list
// finds its name and size. One 5 MB folder chosen under two spellings gives one path and adds 5 MB
// to the total, not 10.
VorloStore::DeletionBatch VorloStore::batchOf(const std::vector<DeletionCandidate>& candidates) {
    DeletionBatch batch;
    for (const auto& candidate : firstCandidatePerStandardizedPath(candidates)) {
        auto path = PathContainment::standardized(candidate.path);
        batch.pathToDisplayName[path] = candidate.title;
        batch.pathToExpectedSizeBytes[path] = candidate.sizeBytes;
        batch.totalBytes += candidate.sizeBytes;
        // Moved last, because the two maps above still need the path as their key.
        batch.urls.push_back(std::move(path));
    }
    return batch;
}

// Gives no report when the deleter throws. Without a recording the items are removed all the same,
// but with no journal and no history or ledger entry.
MainTask<std::optional<DeletionReport>> VorloStore::deleteAndRecord(
    DeletionBatch batch, std::optional<Recording> recording, DeletionProgressCallback onProgress) {
    // The job does not capture this, since it runs off the main actor and must not touch the
    // store's state. The helpers it calls work from their arguments alone, and the stores it needs
    // are captured beside the batch.
    auto job = [deleter = fileDeleter_, history = history_, ledger = ledger_,
                batch = std::move(batch), recording, onProgress = std::move(onProgress)](
                   std::stop_token stop) -> std::optional<DeletionReport> {
        // What moves is in the journal as it goes; if the run never ends,
        // the next start records it from there.
        const std::shared_ptr<CleanupJournal> journal =
            recording ? journalFor(*history, *recording) : nullptr;
        std::optional<DeletionReport> report;
        try {
            report = deleter->deleteItems(
                batch.urls, batch.pathToDisplayName, batch.pathToExpectedSizeBytes,
                batch.simulatorRuntimeIDsByPath, onProgress, stop, journalIntake(journal));
        } catch (const std::exception& error) {
            cleaningLog().error(std::string("the deleter gave up: ") + error.what());
            // Returns before recordCleanup, which would finish the journal: what moved before the
            // throw stays there for the next start.
            return std::nullopt;
        }
        if (recording) {
            // Done inside the same background job, so the caller sees the report after recording
            // was tried, with any failure already in it.
            report->recordingFailure =
                recordCleanup(*history, *ledger, *report, *recording, journal.get());
        }
        return report;
    };
    auto future = background_->value<std::optional<DeletionReport>>(std::move(job));
    co_return co_await future;
}

double VorloStore::secondsSince(VavezClock::Instant start) const {
    // Read from the monotonic clock, so a change of the system time during a clean does not
    // distort the duration.
    return (monotonicNow_() - start).value;
}

// ---- The sheet and its confirmations ----

void VorloStore::presentDeletionSheet(std::optional<std::vector<DeletionCandidate>> fixed) {
    // Set before the sheet is shown, so that it opens on its own list. An empty optional makes the
    // sheet follow the current selection.
    assign(deletionSheetCandidates_, std::move(fixed));
    assign(showDeletionSheet_, true);
}

void VorloStore::dismissDeletionSheet() {
    assign(showDeletionSheet_, false);
    assign(deletionSheetCandidates_, std::optional<std::vector<DeletionCandidate>>());
}

void VorloStore::userConfirmedDeletionFromPrimarySheet() {
    // Read before the sheet is dismissed: dismissing clears the fixed list, and this call would
    // then fall back to the scan selection and clean something else than was shown.
    auto candidates = deletionCandidatesForSheet();
    dismissDeletionSheet();
    if (candidates.empty()) {
        return;
    }
    // One high-risk candidate holds back the whole list, not just itself, until the second
    // confirmation.
    if (std::any_of(candidates.begin(), candidates.end(),
                    [](const DeletionCandidate& c) { return c.isHighRisk(); })) {
        assign(highRiskDeletionStagingCandidates_,
               std::optional<std::vector<DeletionCandidate>>(std::move(candidates)));
        assign(showHighRiskDeletionSecondConfirm_, true);
        return;
    }
    beginManualDeletionPipeline(std::move(candidates));
}

std::string VorloStore::highRiskDeletionSecondConfirmMessage() const {
    auto message = Bundle::localizedString(
        "Glimbrook doesn't know what these folders are for. They go to the Trash, so you can put "
        "them back, but check that nothing depends on them before you clean.");
    // The message first speaks of the Trash, so a list with directly removed items gets the
    // sentence that those can't be put back. With nothing staged, the list counts as empty and the
    // sentence is left out.
    if (confirmationRemovesSimulators(
            highRiskDeletionStagingCandidates_.value_or(std::vector<DeletionCandidate>{}))) {
        message.append(" ").append(Bundle::localizedString(kSimulatorSentence));
    }
    return message;
}

void VorloStore::confirmHighRiskDeletionSecondStep() {
    assign(showHighRiskDeletionSecondConfirm_, false);
    // Taken out rather than read, so confirming twice starts one deletion.
    auto staged = take(highRiskDeletionStagingCandidates_);
    // take empties the member without going through assign, so the change is announced here.
    didChange();
    if (staged && !staged->empty()) {
        beginManualDeletionPipeline(std::move(*staged));
    }
}

void VorloStore::cancelHighRiskDeletionSecondStep() {
    assign(showHighRiskDeletionSecondConfirm_, false);
    assign(highRiskDeletionStagingCandidates_, std::optional<std::vector<DeletionCandidate>>());
}

// Both confirmation routes meet here. The candidates are staged before the pipeline runs, because
// its steps take no arguments and read the members.
void VorloStore::beginManualDeletionPipeline(std::vector<DeletionCandidate> candidates) {
    stagedDeletionCandidates_ = std::move(candidates);
    stagedDeletionTrigger_ = CleanupTrigger::manual;
    runPostConfirmationFrictionPipeline();
}

void VorloStore::runPostConfirmationFrictionPipeline() {
    if (!stagedDeletionCandidates_) {
        return;
    }
    // The flow pauses at this question with the candidates still staged, and
    // acknowledgeMissingLockfileRisk takes it up again.
    if (std::any_of(stagedDeletionCandidates_->begin(), stagedDeletionCandidates_->end(),
                    [](const DeletionCandidate& c) { return c.needsReinstallFriction(); })) {
        assign(showMissingLockfileFriction_, true);
        return;
    }
    continueAfterLockfileFriction();
}

void VorloStore::acknowledgeMissingLockfileRisk() {
    assign(showMissingLockfileFriction_, false);
    continueAfterLockfileFriction();
}

void VorloStore::continueAfterLockfileFriction() {
    // The answer may arrive after the flow was cancelled, which leaves nothing staged.
    if (!stagedDeletionCandidates_) {
        return;
    }
    // Asked after the lockfile question, so a list that needs both shows them one at a time.
    if (std::any_of(stagedDeletionCandidates_->begin(), stagedDeletionCandidates_->end(),
                    [](const DeletionCandidate& c) { return c.needsUncommittedGitFriction(); })) {
        assign(showUncommittedGitFriction_, true);
        return;
    }
    startStagedDeletion();
}

std::string VorloStore::uncommittedGitFrictionMessage() const {
    const std::string lead =
        "One of your projects has changes that have not been saved to git yet. Make sure your "
        "work is backed up before cleaning. ";
    if (confirmationRemovesSimulators(
            stagedDeletionCandidates_.value_or(std::vector<DeletionCandidate>{}))) {
        // The joined text is what gets looked up, so a change to the lead or to the simulator
        // sentence also changes the key that a translation must match.
        return Bundle::localizedString(lead + "Files and folders go to the Trash. " +
                                       kSimulatorSentence);
    }
    return Bundle::localizedString(lead +
                                   "Files and folders go to the Trash, so you can put them back.");
}

void VorloStore::acknowledgeUncommittedGitRisk() {
    assign(showUncommittedGitFriction_, false);
    // No check for staged candidates is needed here, as executeStagedDeletion ends at once when it
    // finds none.
    startStagedDeletion();
}

void VorloStore::cancelDeletionFrictionFlow() {
    // Emptying the staging is what ends the flow: a later acknowledgement finds nothing to delete.
    // Hiding the questions alone would leave the list ready to run.
    stagedDeletionCandidates_.reset();
    assign(showMissingLockfileFriction_, false);
    assign(showUncommittedGitFriction_, false);
}

void VorloStore::startStagedDeletion() {
    // The trigger is passed along, but the candidates stay in the member until the task runs and
    // takes them.
    stagedDeletionTask_ = tasks_.spawn(executeStagedDeletion(stagedDeletionTrigger_));
}

void VorloStore::dismissManualDeletionSession() {
    assign(manualDeletionSession_, std::shared_ptr<DeletionSession>());
    assign(lastDeletionReport_, std::optional<DeletionReport>());
}

// A scheduled clean has no user waiting for it, so it also gives way to a review in progress.
// Other triggers are refused just while a deletion or an uninstall runs.
bool VorloStore::mayStartSafeClean(CleanupTrigger trigger) const {
    if (trigger == CleanupTrigger::scheduled) {
        return !isReviewingOrCleaning();
    }
    return !isDeleting_ && !isUninstallingVorlo_;
}

// Checks and explains, but does not set the deleting flag. The caller has to set it before its
// first co_await, or a second clean could pass this same check in between.
bool VorloStore::claimConfirmedCleanOrExplain() {
    if (isDeleting_) {
        assign(errorMessage_, std::optional<std::string>(anotherCleanRunningMessage()));
        return false;
    }
    return true;
}

std::string VorloStore::anotherCleanRunningMessage() {
    return Bundle::localizedString(
        "Glimbrook is already cleaning. Wait for it to finish, then try again.");
}

bool VorloStore::onboardingCelebrationPending() const {
    return defaults_.boolForKey("onboarding.pendingCelebration");
}

void VorloStore::publishOnboardingCelebrationIfNeeded(std::int64_t movedToTrashBytes) {
    if (onboardingCelebrationPending()) {
        assign(onboardingCelebrationMovedToTrashBytes_,
               std::optional<std::int64_t>(movedToTrashBytes));
    }
}

// A candidate must pass all three tests: readable with the access held now, not on an excluded
// path, and not an excluded simulator runtime.
bool VorloStore::passesCleanFilters(const DeletionCandidate& candidate, ScanAccess access) const {
    if (!ProtectedLocations::isReadable(candidate.path, access, StandardFolders::home())) {
        return false;
    }
    if (ExcludedPathsStore::isExcluded(candidate.path)) {
        return false;
    }
    // A candidate without a runtime passes here; one with a runtime is compared by image
    // identifier and build together.
    return !candidate.simulatorRuntime ||
           !ExcludedSimulatorRuntimesStore::isExcluded(candidate.simulatorRuntime->imageIdentifier,
                                                       candidate.simulatorRuntime->build);
}

// ---- The staged deletion ----

MainTask<void> VorloStore::executeStagedDeletion(CleanupTrigger trigger) {
    // Taken before the check for a running clean, so a refused clean drops its list and has to be
    // confirmed anew.
    auto staged = take(stagedDeletionCandidates_);
    if (!staged || !claimConfirmedCleanOrExplain()) {
        co_return;
    }
    // Access and exclusions may have changed while the questions were open, so the candidates are
    // tested against the present state and not the one they were chosen under.
    const auto access = currentScanAccess();
    std::vector<DeletionCandidate> kept;
    for (auto& candidate : *staged) {
        if (passesCleanFilters(candidate, access)) {
            kept.push_back(std::move(candidate));
        }
    }
    // Ends before a session or the deleting flag is set, so there is nothing to undo.
    if (kept.empty()) {
        co_return;
    }
    auto batch = batchOf(kept);
    // The map holds the runtimes known now, not just those in the batch.
    for (auto& [path, id] : simulatorRuntimeIDsByPath()) {
        batch.simulatorRuntimeIDsByPath.emplace(path, id);
    }

    // While the onboarding celebration is pending, the run has no live session and no progress
    // callback.
    const bool live = !onboardingCelebrationPending();
    // Shared by two sides: the deleter's progress callback fills it from the background job, and
    // the poller reads it for the session.
    auto buffer = std::make_shared<DeletionProgressBuffer>();
    std::shared_ptr<DeletionSession> session;
    std::shared_ptr<DeletionProgressPoller> poller;
    if (live) {
        session = DeletionSession::live(batch.totalBytes,
                                        static_cast<std::int64_t>(batch.urls.size()), now_());
        assign(manualDeletionSession_, session);
        poller = session->pollProgress(buffer);
    }
    // Set before the first suspension below, which closes the gap left by
    // claimConfirmedCleanOrExplain.
    setIsDeleting(true);
    assign(errorMessage_, std::optional<std::string>());
    const auto started = monotonicNow_();

    // Named before the await: GCC 12 mishandles a conditional temporary there.
    DeletionProgressCallback progress;
    if (live) {
        progress = DeletionProgressBuffer::intake(buffer);
    }
    const Recording recording{trigger, CleanupSource::clean, true};
    auto report = co_await deleteAndRecord(std::move(batch), recording, std::move(progress));
    if (poller) {
        // Stopped before the session gets its outcome, so that late progress is not shown over the
        // final figures.
        poller->cancel();
    }
    // The deleter threw. The live session is taken down so that it does not seem to run on, and
    // the scan selection is left as it was for another try.
    if (!report) {
        if (live) {
            assign(manualDeletionSession_, std::shared_ptr<DeletionSession>());
        }
        assign(errorMessage_, std::optional<std::string>(Bundle::localizedString(
                                  "Unable to clean selected items. Please try again.")));
        // Each way out after the flag was set has to clear it; a missed one would make
        // claimConfirmedCleanOrExplain refuse later cleans.
        setIsDeleting(false);
        co_return;
    }

    addMovedToTrashBytes(report->bytesMovedToTrash);
    deselectSkippedItems(report->skippedItems);
    reflectDeletionReportInScanState(*report);
    scanSelection_.removeAll();
    didChange();
    if (onboardingCelebrationPending()) {
        publishOnboardingCelebrationIfNeeded(report->bytesMovedToTrash);
    } else {
        assign(lastDeletionReport_, report);
    }
    if (session) {
        const auto movedToTrash = report->movedToTrashCount();
        // The bytes cover both ways of removal, while the counts are given apart: with 10 deleted
        // items of which 8 went to the Trash, the last argument is 2.
        session->completeRun(report->bytesMovedToTrash + report->bytesRemovedDirectly,
                             secondsSince(started), report->userVisibleFailures(), movedToTrash,
                             static_cast<std::int64_t>(report->deletedItems.size()) - movedToTrash);
        if (!report->ownershipWarningPaths.empty()) {
            session->noteTrashOwnershipWarning();
        }
        for (const auto& kept : report->keptRuntimeDownloads) {
            session->addNote(kept.note());
        }
        // The files are gone even if the record failed, so this is a note on a completed run and
        // not an error.
        if (report->recordingFailure) {
            session->addNote(unrecordedCleanNote(*report->recordingFailure));
        }
    }
    setIsDeleting(false);
}

// Paths are compared in standardized form on both sides, because a row may spell a path
// differently from the report.
void VorloStore::deselectSkippedItems(const std::vector<SkippedDeletionItem>& skipped) {
    std::set<std::string> paths;
    for (const auto& item : skipped) {
        paths.insert(PathContainment::standardized(item.path));
    }
    if (paths.empty()) {
        return;
    }
    auto hits = [&](const std::string& path) {
        return paths.count(PathContainment::standardized(path)) != 0;
    };
    for (const auto& item : caches_->rows) {
        const auto& locations = item.locations();
        // A cache row can have several locations, and one skipped location is enough to deselect
        // the whole row.
        if (std::any_of(locations.begin(), locations.end(),
                        [&](const CacheLocation& l) { return hits(l.path); })) {
            scanSelection_.cacheIDs.erase(item.id());
        }
    }
    for (const auto& tool : developer_->tools) {
        if (std::any_of(tool.paths().begin(), tool.paths().end(), hits)) {
            scanSelection_.devToolIDs.erase(tool.id());
        }
    }
    for (const auto& device : developer_->simulators) {
        if (hits(device.folderURL)) {
            scanSelection_.simulatorIDs.erase(device.id);
        }
    }
    for (const auto& runtime : developer_->runtimes) {
        if (hits(runtime.locationURL)) {
            scanSelection_.simulatorRuntimeIDs.erase(runtime.id);
        }
    }
    for (const auto& group : developer_->projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (hits(artifact.path)) {
                // Artifacts are selected by their path as the row spells it, so that spelling is
                // erased and not the standardized one.
                scanSelection_.artifactIDs.erase(artifact.path);
            }
        }
    }
    didChange();
}

}  // namespace vorlo
