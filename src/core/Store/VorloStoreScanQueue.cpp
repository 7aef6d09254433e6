/*
 * Queues scan steps and runs them one at a time in a single spawned loop. A request changes the
 * queue and, where it forces a rescan, the set of forced steps, then announces the change and
 * starts the loop if nothing keeps it from starting. The loop takes a step, runs it as a task of
 * its own, marks it finished and goes on until nothing is left. A run number tells a loop that has
 * been stopped to leave the shared state to its successor. Callers that need a step's outcome wait
 * on futures that each queue change wakes.
 */
#include "core/Store/VorloStore.hpp"

namespace vorlo {

void VorloStore::scanQueueDidChange() {
    didChange();
    // The list is swapped out before anyone is woken, so a waiter that registers again lands in a
    // fresh list and not in the one being walked.
    auto waiters = std::exchange(queueWaiters_, {});
    for (auto& waiter : waiters) {
        waiter.set(true);
    }
}

void VorloStore::scanEverything() {
    refreshPermission();
    // The whole-disk walk would compete with the category scans for the disk.
    stopEverythingElse();
    std::vector<ScanStep> steps;
    for (auto step : allScanSteps()) {
        if (runsOnlyOnDemand(step)) {
            continue;
        }
        if (needsFullDiskAccess(step) && !hasFullDiskAccess_) {
            continue;
        }
        steps.push_back(step);
    }
    // The start time is taken before the steps are queued: later, a record counts towards the
    // sound only if it completed at or after this moment.
    scanEverythingSoundRequest_ = ScanEverythingSoundRequest{now_(), steps};
    scanQueueForcedSteps_.insert(steps.begin(), steps.end());
    scanQueue_.enqueue(steps);
    scanQueueDidChange();
    startScanQueueIfIdle();
}

void VorloStore::requestScanIfNeeded(const std::vector<ScanStep>& steps) {
    refreshPermission();
    std::vector<ScanStep> selected;
    for (auto step : steps) {
        if (needsFullDiskAccess(step) && !hasFullDiskAccess_) {
            continue;
        }
        // A step that already has results or is running right now is not queued again;
        // requestScans makes no such check.
        if (hasSessionResults(step) || scanQueue_.active == step) {
            continue;
        }
        selected.push_back(step);
    }
    if (selected.empty()) {
        return;
    }
    scanQueue_.prioritize(selected, false);
    // Forced steps that are still pending are prioritized once more, after the new ones, in the
    // order they hold in the queue. They are collected first so that the pending list is not
    // changed while it is being walked.
    std::vector<ScanStep> forced;
    for (auto step : scanQueue_.pending) {
        if (scanQueueForcedSteps_.count(step) != 0) {
            forced.push_back(step);
        }
    }
    scanQueue_.prioritize(forced, false);
    scanQueueDidChange();
    startScanQueueIfIdle();
}

void VorloStore::requestScan(const std::vector<ScanStep>& steps) {
    requestScans(steps);
}

void VorloStore::requestScans(const std::vector<ScanStep>& steps) {
    std::vector<ScanStep> selected;
    for (auto step : steps) {
        if (!needsFullDiskAccess(step) || hasFullDiskAccess_) {
            selected.push_back(step);
        }
    }
    // The loop uses up a step's mark when it takes the step, so the marks have to be in place
    // before the loop can start.
    scanQueueForcedSteps_.insert(selected.begin(), selected.end());
    scanQueue_.prioritize(selected, true);
    scanQueueDidChange();
    startScanQueueIfIdle();
}

void VorloStore::startLaunchScans() {
    refreshPermission();
    std::set<ScanStep> loaded;
    for (auto step : allScanSteps()) {
        if (hasSessionResults(step)) {
            loaded.insert(step);
        }
    }
    scanQueue_.enqueue(LaunchScanPlan::steps(hasFullDiskAccess_, loaded));
    scanQueueDidChange();
    startScanQueueIfIdle();
}

void VorloStore::scanAfterAccessGranted() {
    // A running cache scan is cancelled only when its results have to be redone with the new
    // access. The cache step is then requested as forced, ahead of the launch scans.
    if (cacheResultsNeedAccessRescan()) {
        scanTask_.cancel();
        projectDiscoveryTask_.cancel();
    }
    requestScans({ScanStep::cachesAndDevTools});
    startLaunchScans();
}

void VorloStore::stopScans() {
    scanEverythingSoundRequest_.reset();
    scanQueue_.clearPending();
    scanQueueForcedSteps_.clear();
    // An active cache step is left to finish together with its loop; only the pending steps, the
    // forced marks and the sound request are dropped.
    if (!scanQueue_.active || *scanQueue_.active == ScanStep::cachesAndDevTools) {
        scanQueueDidChange();
        return;
    }
    if (*scanQueue_.active == ScanStep::apps) {
        removableTotalsTask_.cancel();
    }
    scanQueueStepTask_.cancel();
    scanQueueStepTask_ = {};
    scanQueueTask_.cancel();
    scanQueueTask_ = {};
    // The cancelled loop may still wake from its wait. If it ran as number 4, this makes the
    // number 5 and the next start makes it 6, so the old loop sees a mismatch and returns without
    // finishing a step it does not own.
    ++scanQueueRunID_;
    // The removable-totals task of the apps step belongs to the app scan.
    scanQueue_.finishActive();
    scanQueueDidChange();
}

void VorloStore::startScanQueueIfIdle() {
    // Steps that are refused here stay queued. The end of a loop, the release of a hold and the
    // end of an uninstall each lead back to this check.
    if (scanQueueTask_ || isScanQueueHeld_ || isUninstallingVorlo_ || scanQueue_.pending.empty()) {
        return;
    }
    auto runID = ++scanQueueRunID_;
    scanQueueTask_ = tasks_.spawn(runScanQueue(runID));
}

MainTask<void> VorloStore::runScanQueue(std::int64_t runID) {
    while (!currentTaskIsCancelled()) {
        auto next = scanQueue_.startNext();
        scanQueueDidChange();
        if (!next) {
            break;
        }
        // Reading the mark also removes it, so a later run of the same step is forced only if it
        // is requested that way again.
        bool forced = scanQueueForcedSteps_.erase(*next) != 0;
        // The stage is reset only when a new scan will start; a step that merely joins a running
        // scan leaves the stage as it is.
        if (*next == ScanStep::cachesAndDevTools && cacheStepStartsNewScan(forced)) {
            assign(cacheScanStage_, CacheScanStage::appCaches);
        }
        auto stepTask = tasks_.spawn(runScanStepTask(*next, forced));
        scanQueueStepTask_ = stepTask;
        // Only the cache step has a time limit. When it runs out, the loop goes on to the next
        // step while the cache task keeps running.
        if (*next == ScanStep::cachesAndDevTools) {
            co_await waitForStep(stepTask, cacheStepPatience_);
        } else {
            co_await stepTask.wait();
        }
        if (scanQueueRunID_ != runID) {
            co_return;
        }
        scanQueueStepTask_ = {};
        scanQueue_.finishActive();
        scanQueueDidChange();
    }
    if (scanQueueRunID_ != runID) {
        co_return;
    }
    // The handle must be cleared before the last call below, which would otherwise take this loop
    // for a running one and leave newly queued steps waiting.
    scanQueueTask_ = {};
    if (!currentTaskIsCancelled()) {
        settleScanEverythingSound();
    }
    startScanQueueIfIdle();
}

MainTask<void> VorloStore::runScanStepTask(ScanStep step, bool forced) {
    co_await runScanStep(step, forced);
}

MainTask<void> VorloStore::runScanStep(ScanStep step, bool forced) {
    switch (step) {
        case ScanStep::cachesAndDevTools: {
            if (cacheStepStartsNewScan(forced)) {
                co_await scanAll();
            } else if (isScanningAll_) {
                auto running = scanTask_;
                co_await running.wait();
            }
            auto discovery = projectDiscoveryTask_;
            co_await discovery.wait();
            co_return;
        }
        case ScanStep::largeFiles:
            // With fullAccessStep set, this case and the next fall through to the leftovers case,
            // which hands over the original step.
            if (!scanSources_.fullAccessStep) {
                if (forced) {
                    co_await scanLargeFiles();
                } else {
                    co_await scanLargeFilesIfNeeded();
                }
                co_return;
            }
            [[fallthrough]];
        case ScanStep::apps:
            if (!scanSources_.fullAccessStep) {
                if (forced) {
                    co_await scanInstalledApps();
                } else {
                    co_await scanInstalledAppsIfNeeded();
                }
                auto totals = removableTotalsTask_;
                co_await totals.wait();
                co_return;
            }
            [[fallthrough]];
        case ScanStep::leftovers:
            if (scanSources_.fullAccessStep) {
                co_await scanSources_.fullAccessStep(step, forced);
            } else if (step == ScanStep::leftovers && forced) {
                co_await scanOrphanLeftovers();
            } else if (step == ScanStep::leftovers) {
                co_await scanOrphanLeftoversIfNeeded();
            }
            // Otherwise the app scan of its own subsystem runs here.
            co_return;
        case ScanStep::everythingElse:
            co_await measureEverythingElse();
            co_return;
        case ScanStep::commandLineTools:
            if (forced) {
                co_await scanCommandLineTools();
            } else {
                co_await scanCommandLineToolsIfNeeded();
            }
            co_return;
    }
}

// A running scan is joined even by a forced step, unless its results need a rescan for access.
// With no scan to join, a new one starts if the step is forced or has no results in this session.
bool VorloStore::cacheStepStartsNewScan(bool forced) const {
    if (isScanningAll_ && !cacheResultsNeedAccessRescan()) {
        return false;
    }
    return forced || !hasSessionResults(ScanStep::cachesAndDevTools);
}

void VorloStore::settleScanEverythingSound() {
    if (!scanEverythingSoundRequest_) {
        return;
    }
    // The request is used up here whether or not the sound plays, so one request gives at most one
    // sound.
    auto request = std::exchange(scanEverythingSoundRequest_, std::nullopt);
    for (auto step : request->steps) {
        for (auto category : categories(step)) {
            auto record = scanRecords_.find(category);
            if (record == scanRecords_.end() || record->second.completedAt < request->started) {
                return;
            }
        }
    }
    if (playScanFinishedSound) {
        playScanFinishedSound();
    }
}

MainTask<void> VorloStore::waitForStep(TaskHandle task, double patienceSeconds) {
    MainFuture<bool> done;
    auto timer = MainActor::shared().postAfter(VavezDuration::seconds(patienceSeconds).chrono(),
                                               [done] { done.set(true); });
    // Timer and task set the same future, so whichever comes first ends the wait. The task itself
    // is not cancelled.
    task.onFinish([done] { done.set(true); });
    co_await done;
    timer.cancel();
}

MainTask<void> VorloStore::waitUntilSettled(ScanStep step) {
    // A wake-up only says that the queue changed, so the condition is tested again each time. A
    // cache step that outlasted its patience counts as settled.
    while (scanQueue_.active == step || scanQueue_.isQueued(step)) {
        MainFuture<bool> changed;
        queueWaiters_.push_back(changed);
        co_await changed;
    }
}

MainTask<void> VorloStore::scanThroughQueue(ScanStep step, bool forced) {
    if (forced) {
        requestScans({step});
    } else {
        requestScanIfNeeded({step});
    }
    co_await waitUntilSettled(step);
}

MainTask<bool> VorloStore::withScanQueueHeld(std::function<MainTask<void>()> body) {
    // A running whole-disk measurement would keep the loop busy until it ends.
    stopEverythingElse();
    while ((scanQueueTask_ || isScanQueueHeld_) && !currentTaskIsCancelled()) {
        co_await sleepFor(std::chrono::milliseconds(100));
    }
    if (currentTaskIsCancelled()) {
        // Never run alongside a queue loop or another holder.
        co_return false;
    }
    bool wasHeld = isScanQueueHeld_;
    isScanQueueHeld_ = true;
    co_await body();
    // Steps requested while the body ran were only queued; releasing the hold starts them.
    if (!wasHeld) {
        isScanQueueHeld_ = false;
        startScanQueueIfIdle();
    }
    co_return true;
}

}  // namespace vorlo
