/*
 * Runs the full, general and developer scans, and the project discovery beside them. A scan takes
 * the next scanGeneration_, clears its lists, reads events from a stream into a buffer and
 * publishes them in debounced flushes. Tasks can overlap at any co_await, so a run checks after
 * waiting that its generation is still current before it publishes. Shared flags are lowered only
 * by the generation that owns them. finishScan then stores the totals and the completion time.
 */
#include <algorithm>

#include "core/Developer/GitStatusChecker.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// Merges several lambdas into one callable for std::visit. The using line brings their call
// operators into one overload set, from which the event's type picks the handler.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// False both for a run overtaken by a newer scan and for one cancelled with its generation
// unchanged, as scanAll does while it waits for the old run. Ask again after each co_await.
bool VorloStore::isCurrent(std::int64_t generation) const {
    return generation == scanGeneration_ && !currentTaskIsCancelled();
}

template <class Event>
void VorloStore::releaseStream(ScanEventStream<Event>& stream) {
    // The exchange empties the stream's stop function, so a second release does nothing.
    if (auto stop = std::exchange(stream.stop, nullptr)) {
        // Stopping may wait for the producer's thread: never on the main actor.
        background_->run([stop = std::move(stop)](std::stop_token) { stop(); });
    }
}

void VorloStore::beginCategoryScanRun(bool& isScanning, std::optional<ScanAccess>& resultsAccess,
                                      ScanAccess access, bool inFullScan) {
    scanCompletionHideTask_.cancel();
    assign(errorMessage_, std::optional<std::string>());
    assign(isScanning, true);
    resultsAccess = access;
    // These answers were remembered for an earlier run, and access may have changed since.
    readableWithoutFullDiskAccess_.clear();
    // In a full scan runFullScan has already done this. Clearing again for the second half would
    // throw away git results gathered by the first half and by discovery.
    if (!inFullScan) {
        gitChecker_->clearSessionCache();
        gitChecker_->setAccess(access);
    }
}

template <class Event>
void VorloStore::endCategoryScanRun(TaskHandle& debounceTask, ScanEventStream<Event>& stream,
                                    std::int64_t generation, bool& isScanning) {
    debounceTask.cancel();
    releaseStream(stream);
    // Compares the generation only, not cancellation: a cancelled run still has to lower its own
    // flag, while an overtaken one must not lower the flag of its successor.
    if (scanGeneration_ == generation) {
        assign(isScanning, false);
    }
}

// ---- The full scan ----

MainTask<void> VorloStore::scanAll() {
    auto access = currentScanAccess();
    auto running = scanTask_;
    auto old = scanGeneration_;
    // The old run is waited for before the generation goes up. It therefore still matches its own
    // generation while it winds down, and can reset its own flags.
    if (running && !running.isCancelled() && !running.isFinished()) {
        running.cancel();
        auto indicator = tasks_.spawn(cancellingIndicator(old));
        co_await running.wait();
        indicator.cancel();
    }
    auto generation = ++scanGeneration_;
    scanTask_ = tasks_.spawn(runFullScanTask(generation, access));
    auto task = scanTask_;
    co_await task.wait();
    // A scan started meanwhile may have put its own task here, so the handle is cleared only for
    // our generation.
    if (scanGeneration_ == generation) {
        scanTask_ = {};
    }
}

// Shows the cancelling phase only if the old run needs more than 200 ms to stop; scanAll cancels
// this task once the wait is over, so a quick restart does not flicker.
MainTask<void> VorloStore::cancellingIndicator(std::int64_t generation) {
    co_await sleepFor(std::chrono::milliseconds(200));
    if (currentTaskIsCancelled()) {
        co_return;
    }
    if (scanGeneration_ == generation && scanTask_) {
        assign(scanPhase_, ScanPhase::cancelling);
    }
}

MainTask<void> VorloStore::runFullScanTask(std::int64_t generation, ScanAccess access) {
    co_await runFullScan(generation, access);
}

MainTask<void> VorloStore::runFullScan(std::int64_t generation, ScanAccess access) {
    scanCompletionHideTask_.cancel();
    assign(errorMessage_, std::optional<std::string>());
    assign(scanPhase_, ScanPhase::scanning);
    assign(isScanningAll_, true);
    assign(cacheScanStage_, CacheScanStage::appCaches);
    // Both clears come before discovery starts, because clearDeveloperScanState cancels the
    // discovery task and empties the project list.
    clearGeneralScanState();
    clearDeveloperScanState();
    caches_->resultsAccess = access;
    developer_->resultsAccess = access;
    gitChecker_->clearSessionCache();
    gitChecker_->setAccess(access);

    TaskHandle discovery;
    // Touches discovery only while the member still holds the task this run started. If it has
    // finished or been replaced, the handles differ and the newer state is left alone.
    auto cancelDiscovery = [&] {
        if (discovery && discovery == projectDiscoveryTask_) {
            discovery.cancel();
            projectDiscoveryTask_ = {};
            assign(developer_->isScanningProjects, false);
        }
    };
    // If discovery is still running, the stage is left as it is; runProjectDiscovery sets it to
    // idle at its own end once isScanningAll_ is false.
    auto stop = [&] {
        if (scanGeneration_ == generation) {
            assign(isScanningAll_, false);
            if (!projectDiscoveryTask_) {
                assign(cacheScanStage_, CacheScanStage::idle);
            }
        }
    };

    if (!isCurrent(generation)) {
        stop();
        co_return;
    }
    // Discovery runs alongside both halves of the scan. They pass inFullScan as true, so the
    // developer half does not start a second one.
    startProjectDiscovery(generation, access);
    discovery = projectDiscoveryTask_;
    co_await runGeneralScan(generation, access, true);
    if (!isCurrent(generation)) {
        cancelDiscovery();
        stop();
        co_return;
    }
    assign(cacheScanStage_, CacheScanStage::devTools);
    co_await runDeveloperScan(generation, access, true);
    if (!isCurrent(generation)) {
        cancelDiscovery();
        stop();
        co_return;
    }
    co_await finishScan(generation);
    // When discovery ends during the full scan it only leaves this flag. The project list is
    // reported as finished here, after finishScan; if discovery ends later, it reports that
    // itself.
    if (developer_->projectListFinishedDuringFullScan) {
        developer_->projectListFinishedDuringFullScan = false;
        lastScanListsFinished({LastScanSection::projects}, true);
    }
    stop();
}

// Cancels without waiting. Callers raise scanGeneration_ right after, with no co_await in between,
// so the old run finds itself out of date when it next resumes.
void VorloStore::supersedeFullScan() {
    scanTask_.cancel();
    scanTask_ = {};
    assign(isScanningAll_, false);
    assign(cacheScanStage_, CacheScanStage::idle);
}

MainTask<void> VorloStore::scanGeneral() {
    auto access = currentScanAccess();
    supersedeFullScan();
    auto generation = ++scanGeneration_;
    assign(scanPhase_, ScanPhase::scanning);
    clearGeneralScanState();
    co_await runGeneralScan(generation, access, false);
    if (isCurrent(generation)) {
        co_await finishScan(generation);
    }
}

MainTask<void> VorloStore::scanDeveloper() {
    auto access = currentScanAccess();
    supersedeFullScan();
    auto generation = ++scanGeneration_;
    assign(scanPhase_, ScanPhase::scanning);
    clearDeveloperScanState();
    co_await runDeveloperScan(generation, access, false);
    if (isCurrent(generation)) {
        co_await finishScan(generation);
    }
}

void VorloStore::clearGeneralScanState() {
    lastScanListsStarted({LastScanSection::appCaches});
    caches_->pendingSizePaths.clear();
    // Shown rows, staged rows, pending sizes and the selection are emptied together, so no
    // selected id or late size refers to a row of the previous scan.
    setCacheItems({});
    caches_->staged.replace({});
    scanSelection_.cacheIDs.clear();
    assign(caches_->isEnriching, false);
}

void VorloStore::clearDeveloperScanState() {
    lastScanListsStarted({LastScanSection::devTools, LastScanSection::simulators,
                          LastScanSection::runtimes, LastScanSection::projects});
    // Discovery is stopped before its list is emptied. Its handle is reset too, so the old task is
    // no longer taken for the running one.
    projectDiscoveryTask_.cancel();
    projectDiscoveryTask_ = {};
    assign(developer_->isScanningProjects, false);
    developer_->pendingToolSizeIDs.clear();
    developer_->pendingArtifactPaths.clear();
    setDevTools({});
    developer_->stagedToolsByID.clear();
    setSimulatorDevices({});
    developer_->stagedSimulatorsByID.clear();
    setSimulatorRuntimes({});
    setRunningSimulatorDevices({});
    setProjectGroups({});
    scanSelection_.devToolIDs.clear();
    scanSelection_.simulatorIDs.clear();
    scanSelection_.simulatorRuntimeIDs.clear();
    scanSelection_.artifactIDs.clear();
    setDevToolRepoStatusByPath({});
    invalidateSafeCleanupSummary();
    // An older run may still be enriching and will count down later. The decrements stop at 0, so
    // its late end cannot push the count below zero.
    setDeveloperEnrichmentCount(0);
}

MainTask<void> VorloStore::runGeneralScan(std::int64_t generation, ScanAccess access,
                                          bool inFullScan) {
    beginCategoryScanRun(caches_->isScanningGeneral, caches_->resultsAccess, access, inFullScan);
    auto buffer = std::make_shared<CacheScanCoalesceBuffers>();
    auto stream = scanSources_.general(access);
    auto endRun = [&] {
        endCategoryScanRun(buffer->debounceTask, stream, generation, caches_->isScanningGeneral);
    };
    for (;;) {
        auto event = co_await stream.inbox.next();
        // Checked before the event is looked at, since the scan may have been overtaken during the
        // wait. An empty event means that the stream has ended.
        if (!isCurrent(generation)) {
            // Superseded or cancelled: what is still buffered is never shown.
            endRun();
            co_return;
        }
        if (!event) {
            break;
        }
        if (const auto* found = event->asFound()) {
            buffer->ingestFound(found->item, found->offered);
        } else if (const auto* sized = event->asSizeResolved()) {
            buffer->ingestSize(sized->path, sized->sizeBytes, sized->lastModified);
        }
        scheduleCacheScanFlush(buffer, generation);
    }
    // The pending debounced flush is cancelled first, as the final flush below takes over what it
    // would have published.
    buffer->debounceTask.cancel();
    flushCacheScanBuffers(*buffer, true);
    // A long last burst is published a bounded flush a turn.
    while (buffer->eventCount() > 0) {
        co_await yieldToMainActor();
        // Rows may belong to a newer scan after the yield, so flushing stops here. The code below
        // checks again and then goes straight to endRun.
        if (!isCurrent(generation)) {
            break;
        }
        flushCacheScanBuffers(*buffer, true);
    }
    if (isCurrent(generation)) {
        co_await hydrateCacheSafetyMetadataParallel(generation);
        // The metadata step also waits, so the list is marked finished only if the scan is still
        // current after it.
        if (isCurrent(generation)) {
            assign(caches_->hasSessionGeneralScan, true);
            lastScanListsFinished({LastScanSection::appCaches}, true);
        }
    }
    endRun();
}

MainTask<void> VorloStore::runDeveloperScan(std::int64_t generation, ScanAccess access,
                                            bool inFullScan) {
    beginCategoryScanRun(developer_->isScanningDeveloper, developer_->resultsAccess, access,
                         inFullScan);
    auto buffer = std::make_shared<DeveloperScanCoalesceBuffers>();
    auto stream = scanSources_.developer(access);
    auto endRun = [&] {
        endCategoryScanRun(buffer->debounceTask, stream, generation,
                           developer_->isScanningDeveloper);
    };
    for (;;) {
        auto event = co_await stream.inbox.next();
        if (!isCurrent(generation)) {
            endRun();
            co_return;
        }
        if (!event) {
            break;
        }
        // False for the two events that leave the buffer untouched, so they do not schedule an
        // empty flush.
        bool buffered = true;
        std::visit(
            Overloaded{
                [&](DeveloperScanEvents::DevToolFound& e) {
                    buffer->ingestDevTool(std::move(e.tool));
                },
                [&](DeveloperScanEvents::DevToolSizeResolved& e) {
                    buffer->ingestDevToolSize(
                        e.id, {std::move(e.pathSizeBytesByPath), e.sizeBytes, e.lastModified});
                },
                [&](DeveloperScanEvents::SimulatorFound& e) {
                    buffer->ingestSimulator(std::move(e.device));
                },
                [&](DeveloperScanEvents::SimulatorSizeResolved& e) {
                    buffer->ingestSimulatorSize(e.id, e.sizeBytes);
                },
                [&](DeveloperScanEvents::SimulatorRuntimeFound& e) {
                    buffer->ingestSimulatorRuntime(std::move(e.runtime));
                },
                [&](DeveloperScanEvents::RunningSimulatorsFound& e) {
                    buffered = false;
                    auto devices = std::move(e.devices);
                    // Largest first, with an unknown size counted as 0 and so placed at the end.
                    // This list replaces the previous one at once and does not pass through the
                    // buffer.
                    std::stable_sort(devices.begin(), devices.end(),
                                     [](const SimulatorDevice& a, const SimulatorDevice& b) {
                                         return a.sizeOnDisk.value_or(0) > b.sizeOnDisk.value_or(0);
                                     });
                    setRunningSimulatorDevices(std::move(devices));
                },
                [&](DeveloperScanEvents::ProjectGroupFound&) { buffered = false; },
            },
            *event);
        if (buffered) {
            scheduleDeveloperScanFlush(buffer, generation);
        }
    }
    buffer->debounceTask.cancel();
    flushDeveloperScanBuffers(*buffer, false);
    refreshExclusionListsIfChanged();
    // No co_await lies between the end of the stream and the flush above, so that flush was still
    // in time; this check guards the slower steps that follow.
    if (!isCurrent(generation)) {
        endRun();
        co_return;
    }
    // Repo statuses belong to folders, so without any tool folder the enrichment count is not
    // raised at all.
    bool anyPath = std::any_of(developer_->tools.begin(), developer_->tools.end(),
                               [](const DevTool& tool) { return !tool.paths().empty(); });
    if (anyPath) {
        setDeveloperEnrichmentCount(developer_->enrichmentCount + 1);
        co_await hydrateDeveloperToolRepoStatusesParallel(generation);
        setDeveloperEnrichmentCount(std::max<std::int64_t>(developer_->enrichmentCount - 1, 0));
    }
    if (isCurrent(generation)) {
        lastScanListsFinished(
            {LastScanSection::devTools, LastScanSection::simulators, LastScanSection::runtimes},
            true);
    }
    if (!inFullScan) {
        startProjectDiscovery(generation, access);
    }
    endRun();
}

MainTask<void> VorloStore::finishScan(std::int64_t generation) {
    if (generation != scanGeneration_) {
        co_return;
    }
    // Worked out over a few turns at 100,000 rows, starting on a turn of its
    // own after the scan's last publishing; both the persisted total and the
    // records below read it. The settings writes that follow take a turn of
    // their own.
    co_await yieldToMainActor();
    // The generation is compared after the yield and again after the summary. An overtaken scan
    // must not write its date, total or completed phase over those of the newer one.
    if (generation != scanGeneration_) {
        co_return;
    }
    co_await settleSafeCleanupSummary();
    co_await yieldToMainActor();
    if (generation != scanGeneration_) {
        co_return;
    }
    auto now = now_();
    assign(lastScanCompletedAt_, std::optional<std::chrono::system_clock::time_point>(now));
    defaults_.setDate("lastScanCompletedAt", now);
    persistLastScanSafeRecoverableBytes();
    assign(hasSessionCacheScan_, true);
    stampScanRecords({OverviewCategory::appCaches, OverviewCategory::devTools}, now, std::nullopt);
    assign(scanPhase_, ScanPhase::completed);
    // The timer of an earlier scan is cancelled, so only the one started here can end the
    // completed phase.
    scanCompletionHideTask_.cancel();
    scanCompletionHideTask_ = tasks_.spawn(hideCompletedPhaseLater(generation));
}

MainTask<void> VorloStore::hideCompletedPhaseLater(std::int64_t generation) {
    co_await sleepFor(std::chrono::seconds(2));
    // After two seconds the phase goes to idle only if no newer scan has begun and it still reads
    // completed.
    if (scanGeneration_ == generation && scanPhase_ == ScanPhase::completed) {
        assign(scanPhase_, ScanPhase::idle);
    }
}

// ---- Project discovery ----

void VorloStore::startProjectDiscovery(std::int64_t generation, ScanAccess access) {
    // At most one discovery is current: the previous one is cancelled, and its finished flag is
    // cleared so it cannot be credited to the new run.
    projectDiscoveryTask_.cancel();
    developer_->projectListFinishedDuringFullScan = false;
    projectDiscoveryTask_ = tasks_.spawn(runProjectDiscovery(generation, access));
}

MainTask<void> VorloStore::runProjectDiscovery(std::int64_t generation, ScanAccess access) {
    assign(developer_->isScanningProjects, true);
    auto buffer = std::make_shared<ProjectGroupCoalesceBuffers>();
    auto stream = scanSources_.projects(access);
    // Tells a stream that ran to its end from one left early; only the first may publish the last
    // groups and mark the list finished.
    bool ended = false;
    for (;;) {
        auto event = co_await stream.inbox.next();
        if (!isCurrent(generation)) {
            break;
        }
        if (!event) {
            ended = true;
            break;
        }
        if (auto* found = std::get_if<DeveloperScanEvents::ProjectGroupFound>(&*event)) {
            buffer->ingest(std::move(found->group));
            scheduleProjectGroupFlush(buffer, generation);
        }
    }
    buffer->debounceTask.cancel();
    releaseStream(stream);
    if (ended && isCurrent(generation)) {
        flushProjectGroupBuffers(*buffer, false);
        // During a full scan the report is put off, and runFullScan makes it after finishScan.
        // Otherwise nobody else would, so it happens here.
        if (isScanningAll_) {
            developer_->projectListFinishedDuringFullScan = true;
        } else {
            lastScanListsFinished({LastScanSection::projects}, true);
        }
        // The groups are already shown by now; their git statuses are filled in afterwards, and
        // the enrichment count marks that time.
        if (!developer_->projectGroups.empty()) {
            setDeveloperEnrichmentCount(developer_->enrichmentCount + 1);
            co_await hydrateDeveloperGitStatusesParallel(generation);
            setDeveloperEnrichmentCount(std::max<std::int64_t>(developer_->enrichmentCount - 1, 0));
        }
    }
    buffer->debounceTask.cancel();
    // Only the current generation may reset these. After a newer scan has begun,
    // projectDiscoveryTask_ can already hold that scan's task, and clearing it would lose track of
    // it.
    if (scanGeneration_ == generation) {
        assign(developer_->isScanningProjects, false);
        projectDiscoveryTask_ = {};
        if (!isScanningAll_) {
            assign(cacheScanStage_, CacheScanStage::idle);
        }
        categoryInputsDidChange();
    }
}

}  // namespace vorlo
