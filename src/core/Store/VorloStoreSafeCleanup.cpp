/*
 * Finds what can be cleaned safely, sums it up and runs the clean. performSafeCleanup takes pinned
 * candidates or rescans and collects them, filters them by access, exclusions and git status,
 * deletes the rest and updates the scan rows from the report. The coroutines share the store's
 * state, which can change while they wait, so the rescan compares scan generations and the sliced
 * tally compares the inputs revision after waiting. The summary is cached until it is invalidated,
 * and can be worked out at once or in slices.
 */
#include <algorithm>
#include <chrono>

#include "core/Composition/CoreServices.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/GitStatusChecker.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

// The cache rows the sliced safe-cleanup tally counts between looks at the
// clock.
constexpr std::size_t kSafeCleanupTallyStep = 256;

}  // namespace

// With full access the answer is true without looking at the path; only limited access needs the
// check per path.
bool VorloStore::isReachable(const std::string& path, bool fullAccess) {
    return fullAccess || isReadableWithoutFullDiskAccess(path);
}

// ---- Candidates and summary ----

std::vector<DeletionCandidate> VorloStore::manualSafeCleanupCandidates(bool includingProjects) {
    const bool fullAccess = hasFullDiskAccess_;
    std::vector<DeletionCandidate> candidates;
    if (includingProjects) {
        for (const auto& group : developer_->projectGroups) {
            for (const auto& artifact : group.artifacts) {
                if (DeveloperResults::countsAsSafeCleanup(artifact) &&
                    isReachable(artifact.path, fullAccess)) {
                    auto candidate = DeveloperResults::artifactDeletionCandidate(artifact);
                    // Clean here is a starting value, not a finding: performSafeCleanup asks for
                    // the git status of the path later and drops the candidate unless that one is
                    // clean.
                    candidate.gitStatus = GitWorktreeStatus::clean;
                    candidates.push_back(std::move(candidate));
                }
            }
        }
    }
    for (const auto& tool : developer_->tools) {
        if (!developer_->countsAsSafeCleanup(tool)) {
            continue;
        }
        // A tool gives one candidate per reachable folder. Under limited access it can thus enter
        // with only some of its folders.
        for (const auto& path : tool.paths()) {
            if (isReachable(path, fullAccess)) {
                candidates.push_back(developer_->devToolDeletionCandidate(tool, path));
            }
        }
    }
    const auto installerRoot = MacOSInstallLeftovers::root();
    for (const auto& item : caches_->rows) {
        if (!CacheResults::countsAsSafeCleanup(item, installerRoot)) {
            continue;
        }
        auto located = DeletionCandidate::deletionCandidates(item);
        for (std::size_t i = 0; i < located.size(); ++i) {
            // Candidates and locations are paired by index, so deletionCandidates must return one
            // candidate per location, in the same order.
            const auto& path = item.locations()[i].path;
            const auto standardized = PathContainment::standardized(path);
            // The row as a whole already counts as safe; these checks are for the single location,
            // so one row can have some folders offered and others left out.
            if (isReachable(path, fullAccess) &&
                services_->gate->isOfferedForCleanup(standardized) &&
                !CacheResults::isInstallerLeftoverEntry(standardized, installerRoot)) {
                located[i].gitStatus = GitWorktreeStatus::clean;
                candidates.push_back(std::move(located[i]));
            }
        }
    }
    // Runs before the sort, so for a folder reached twice the collecting order decides which
    // candidate stays: project artifacts, then tools, then cache rows.
    auto unique = firstCandidatePerStandardizedPath(std::move(candidates));
    // Largest first; candidates of equal size keep the order they were collected in.
    std::stable_sort(unique.begin(), unique.end(),
                     [](const DeletionCandidate& a, const DeletionCandidate& b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    return unique;
}

VorloStore::SafeCleanupSummary VorloStore::computeSafeCleanupSummary() const {
    // One tally across the three kinds: a folder reached from two rows is
    // counted once.
    SafeCleanupTally tally;
    tally.reserve(caches_->rows.size());
    developer_->countSafeCleanup(tally);
    CacheResults::countSafeCleanup(tally, caches_->rows, 0, caches_->rows.size(),
                                   MacOSInstallLeftovers::root());
    return tally.summary();
}

const VorloStore::SafeCleanupSummary& VorloStore::safeCleanupSummary() {
    // Worked out on the first request and reused until invalidated. The returned reference points
    // into the cache, so do not hold it across an invalidation or a co_await.
    if (!cachedSafeCleanupSummary_) {
        cachedSafeCleanupSummary_ = computeSafeCleanupSummary();
    }
    return *cachedSafeCleanupSummary_;
}

MainTask<void> VorloStore::settleSafeCleanupSummary() {
    // Rows changed between slices make the tally start again; after a few
    // such starts it is taken in one turn, so it ends however busy the
    // rows are.
    constexpr int kSlicedAttempts = 3;
    for (int attempt = 0; !cachedSafeCleanupSummary_; ++attempt) {
        // Attempts 0, 1 and 2 are sliced; attempt 3 calls safeCleanupSummary, which has no
        // co_await and so cannot be overtaken by a change.
        if (attempt == kSlicedAttempts) {
            safeCleanupSummary();
            co_return;
        }
        const std::int64_t inputs = safeCleanupInputsRevision_;
        // The store's own rows, not a copy (a copy touches every row's count
        // of owners): any change to them raises the revision, which is
        // checked after every yield before the tally reads a view again.
        const CacheRowList& rows = caches_->rows;
        const std::string installerRoot = MacOSInstallLeftovers::root();
        SafeCleanupTally tally;
        tally.reserve(rows.size());
        // The developer part is counted in one go, before the clock for the first slice starts;
        // only the cache rows are sliced.
        developer_->countSafeCleanup(tally);
        auto turn = std::chrono::steady_clock::now();
        bool changed = false;
        for (std::size_t next = 0; next < rows.size();) {
            // With 600 rows the steps end at 256, 512 and 600. The clock is read after a step, so
            // a turn can run over its budget by up to one step.
            const std::size_t end = std::min(rows.size(), next + kSafeCleanupTallyStep);
            CacheResults::countSafeCleanup(tally, rows, next, end, installerRoot);
            next = end;
            // After the last step the loop ends without a yield. Nothing can change the rows
            // between that step and storing the summary, so no further revision check is needed.
            if (next == rows.size() ||
                std::chrono::steady_clock::now() - turn < mainActorSliceBudget_) {
                continue;
            }
            co_await yieldToMainActor();
            turn = std::chrono::steady_clock::now();
            if (cachedSafeCleanupSummary_) {
                // Asked for meanwhile, and worked out whole then.
                co_return;
            }
            if (safeCleanupInputsRevision_ != inputs) {
                changed = true;
                break;
            }
        }
        // A tally broken off by a change is thrown away, and the loop starts over with the new
        // revision. With no cache rows the loop body never runs and the developer part alone is
        // stored.
        if (!changed) {
            cachedSafeCleanupSummary_ = tally.summary();
        }
    }
}

std::vector<DeletionCandidate> VorloStore::gitCleanCandidates(
    const std::vector<DeletionCandidate>& candidates, const GitStatusMap& statuses,
    const std::vector<std::vector<std::string>>& keptTogether) {
    // A path without a status counts as not clean, so a failed or absent git check keeps the
    // folder. Paths are looked up in standardized form, and the map must use the same keys.
    auto isClean = [&](const std::string& path) {
        auto status = statuses.find(path);
        return status != statuses.end() && status->second == GitWorktreeStatus::clean;
    };
    std::set<std::string> candidatePaths;
    for (const auto& candidate : candidates) {
        candidatePaths.insert(PathContainment::standardized(candidate.path));
    }
    // A tool is cleaned with all of its candidate folders or with none.
    std::set<std::string> blocked;
    for (const auto& group : keptTogether) {
        // Only folders that are candidates can block their group. If a tool has A clean and B not
        // clean, both stay when both are candidates; if B is no candidate, A may still go.
        bool isBlocked = std::any_of(group.begin(), group.end(), [&](const std::string& path) {
            return candidatePaths.count(path) != 0 && !isClean(path);
        });
        if (isBlocked) {
            blocked.insert(group.begin(), group.end());
        }
    }
    std::vector<DeletionCandidate> kept;
    for (const auto& candidate : candidates) {
        const auto path = PathContainment::standardized(candidate.path);
        if (isClean(path) && blocked.count(path) == 0) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

// ---- Runs ----

MainTask<void> VorloStore::rescanBody(std::optional<bool>* includeProjects) {
    // Rows already listed spare the general scan, so one scan follows and not two. From generation
    // 7 the last one is then 8, otherwise 9; any other value later means that another scan stepped
    // in.
    const bool hadCaches = !caches_->rows.empty();
    // Each scan below takes the next generation; a scan anyone else starts
    // meanwhile takes one too and leaves the last of ours behind.
    const std::int64_t lastGeneration = scanGeneration_ + (hadCaches ? 1 : 2);
    if (!hadCaches) {
        co_await scanGeneral();
    }
    co_await scanDeveloper();
    if (!isCurrent(lastGeneration)) {
        co_return;
    }
    if (hadCaches) {
        // The general scan loads this metadata itself. When it was skipped, the rows kept from
        // earlier need it here.
        co_await hydrateCacheSafetyMetadataParallel(scanGeneration_);
    }
    // The handle is copied because discovery resets the member when it finishes. The wait is
    // bounded by cacheStepPatience_, so a long discovery cannot hold up the clean for good.
    if (projectDiscoveryTask_) {
        auto discovery = projectDiscoveryTask_;
        co_await waitForStep(discovery, cacheStepPatience_);
    }
    // The result is set only if our last scan is still current; an empty one tells the caller that
    // the rescan was stopped. False means that discovery is still running and the project
    // artifacts are left out.
    if (isCurrent(lastGeneration)) {
        *includeProjects = !developer_->isScanningProjects;
    }
}

MainTask<std::optional<bool>> VorloStore::rescanBeforeSafeCleanup() {
    // Shared with the body, so the slot rescanBody writes to through a raw pointer lives as long
    // as the body does.
    auto includeProjects = std::make_shared<std::optional<bool>>();
    std::function<MainTask<void>()> body = [this, includeProjects] {
        return rescanBody(includeProjects.get());
    };
    co_await withScanQueueHeld(std::move(body));
    co_return *includeProjects;
}

void VorloStore::notifyScheduled(ScheduledCleanupNotice notice, std::int64_t bytes,
                                 std::int64_t count) {
    if (scheduledNotifier_) {
        scheduledNotifier_(notice, bytes, count);
    }
}

// A scheduled run reports through the notifier and leaves errorMessage_ alone; a manual run does
// the reverse.
void VorloStore::reportSafeCleanupFailure(bool scheduledNotifications) {
    if (scheduledNotifications) {
        notifyScheduled(ScheduledCleanupNotice::failed);
    } else {
        assign(errorMessage_, std::optional<std::string>(Bundle::localizedString(
                                  "Unable to clean safe items. Please try again.")));
    }
}

// Pinned candidates skip the rescan but not the later checks. The summary tells the outcomes
// apart: failed for a stopped rescan or a missing report, skippedForAnotherClean when another
// clean has precedence, and a default one when nothing was eligible.
MainTask<ScheduledCleaningSummary> VorloStore::performSafeCleanup(
    CleanupTrigger historyTrigger, bool scheduledNotifications, bool clearSelectionsAfter,
    std::optional<std::vector<DeletionCandidate>> pinnedCandidates,
    DeletionProgressCallback onProgress) {
    auto applyAccess = [this] {
        refreshPermission();
        gitChecker_->setAccess(hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited);
    };
    applyAccess();
    std::vector<DeletionCandidate> candidates;
    if (pinnedCandidates) {
        candidates = std::move(*pinnedCandidates);
    } else {
        const std::optional<bool> includeProjects = co_await rescanBeforeSafeCleanup();
        if (!includeProjects) {
            // A stopped rescan leaves partial lists: cleaning from them would
            // pass over what it did not reach, and "nothing to clean" would
            // count as a clean. The attempt failed and is tried again.
            reportSafeCleanupFailure(scheduledNotifications);
            ScheduledCleaningSummary failed;
            failed.failed = true;
            co_return failed;
        }
        candidates = manualSafeCleanupCandidates(*includeProjects);
    }
    // Access is read a second time because the rescan can take long and the permission may have
    // changed meanwhile. The filter below and the git checker then work with the same answer.
    applyAccess();

    // Candidates shown before are checked again: access may be gone and the
    // user may have excluded some since.
    const auto home = StandardFolders::home();
    std::erase_if(candidates, [&](const DeletionCandidate& candidate) {
        if (!hasFullDiskAccess_ && !ProtectedLocations::readablePath(candidate.path, home)) {
            return true;
        }
        return ExcludedPathsStore::isExcluded(candidate.path);
    });
    std::vector<std::string> paths;
    for (const auto& candidate : candidates) {
        paths.push_back(candidate.path);
    }
    const auto statuses = co_await scanSources_.gitStatuses(std::move(paths));
    // Built after the await, so the groups come from the tools listed now and not from those
    // listed before the git check.
    std::vector<std::vector<std::string>> keptTogether;
    for (const auto& tool : developer_->tools) {
        keptTogether.push_back(tool.standardizedPaths());
    }
    auto batch = batchOf(gitCleanCandidates(candidates, statuses, keptTogether));

    if (batch.urls.empty()) {
        if (scheduledNotifications) {
            notifyScheduled(ScheduledCleanupNotice::nothingEligible);
        }
        co_return ScheduledCleaningSummary{};
    }
    // Asked after the last wait before deleting. There is no co_await between this check and
    // setIsDeleting(true), so no other clean on the main actor can slip in between.
    if (!mayStartSafeClean(historyTrigger)) {
        ScheduledCleaningSummary skipped;
        skipped.skippedForAnotherClean = true;
        co_return skipped;
    }
    setIsDeleting(true);
    assign(errorMessage_, std::optional<std::string>());
    // Taken after the rescan and the git check, so elapsedSeconds covers the deletion alone.
    const auto started = monotonicNow_();
    const Recording recording{historyTrigger, CleanupSource::clean, true};
    auto report = co_await deleteAndRecord(std::move(batch), recording, std::move(onProgress));
    // This early return has to lower the deleting flag itself, as the normal end does; otherwise
    // the store would stay in the deleting state.
    if (!report) {
        reportSafeCleanupFailure(scheduledNotifications);
        setIsDeleting(false);
        ScheduledCleaningSummary failed;
        failed.failed = true;
        co_return failed;
    }

    ScheduledCleaningSummary summary;
    summary.elapsedSeconds = secondsSince(started);
    addMovedToTrashBytes(report->bytesMovedToTrash);
    reflectDeletionReportInScanState(*report);
    // A manual clean empties the selection. A scheduled one passes false, so the user's choices
    // outlive a run they did not start.
    if (clearSelectionsAfter) {
        scanSelection_.removeAll();
        didChange();
    }
    summary.deletedCount = static_cast<std::int64_t>(report->deletedItems.size());
    summary.bytesMovedToTrash = report->bytesMovedToTrash;
    summary.movedToTrashCount = report->movedToTrashCount();
    summary.failedItems = report->userVisibleFailures();
    summary.recordingFailure = report->recordingFailure;
    summary.failed = summary.removedNothingButFailed();
    if (scheduledNotifications) {
        // Failed items alone do not make the run a failure: a scheduled run that was only partly
        // successful is announced as finished, with the bytes and count that did go.
        if (summary.failed) {
            notifyScheduled(ScheduledCleanupNotice::failed);
        } else {
            notifyScheduled(summary.recordingFailure ? ScheduledCleanupNotice::finishedNotRecorded
                                                     : ScheduledCleanupNotice::finished,
                            summary.bytesMovedToTrash, summary.deletedCount);
        }
    }
    setIsDeleting(false);
    co_return summary;
}

MainTask<ScheduledCleaningSummary> VorloStore::performManualSafeCleanNow(
    std::optional<std::vector<DeletionCandidate>> pinnedCandidates,
    std::shared_ptr<DeletionProgressBuffer> progressBuffer) {
    // Named before the await: GCC 12 mishandles a conditional temporary there.
    DeletionProgressCallback progress;
    // Without a buffer the callback stays empty and is passed on like that.
    if (progressBuffer) {
        progress = DeletionProgressBuffer::intake(progressBuffer);
    }
    co_return co_await performSafeCleanup(CleanupTrigger::manual, false, true,
                                          std::move(pinnedCandidates), std::move(progress));
}

MainTask<ScheduledCleaningSummary> VorloStore::performScheduledClean(
    const ScheduledCleaningPreferenceStore& preferences) {
    // When the schedule is off, this returns a default summary before any scan or notification.
    if (!preferences.isEnabled()) {
        co_return ScheduledCleaningSummary{};
    }
    DeletionProgressCallback noProgress;
    co_return co_await performSafeCleanup(CleanupTrigger::scheduled, true, false, std::nullopt,
                                          std::move(noProgress));
}

}  // namespace vorlo
