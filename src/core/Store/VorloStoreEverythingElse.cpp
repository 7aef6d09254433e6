/*
 * Measures the disk space that the other categories don't account for, and splits it into a
 * breakdown. A measurement consumes a stream of events, publishes its partial state as it goes,
 * and gives way when a newer run raises the generation. A separate revision counter tells the
 * cached breakdown when the measured figures have changed. Exclusions are applied when the
 * breakdown is built, so the stored measurement keeps the excluded folders.
 */
#include "core/Safety/ScanExclusions.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

namespace {

constexpr std::int64_t kEverythingElseFloorBytes = 1'000'000'000;

}  // namespace

// The order of the tests decides the answer. A finished measurement whose step is queued again
// reads as waiting, and as measuring once it runs, although the old result is still there.
EverythingElsePhase VorloStore::everythingElsePhase() const {
    if (scanQueue_.active == ScanStep::everythingElse || isMeasuringEverythingElse_) {
        return EverythingElsePhase::measuring;
    }
    if (scanQueue_.isQueued(ScanStep::everythingElse)) {
        return EverythingElsePhase::waiting;
    }
    if (everythingElseMeasurement_ && everythingElseMeasurement_->isComplete) {
        return EverythingElsePhase::ready;
    }
    return EverythingElsePhase::notMeasured;
}

// Covers both a queued and a running step. Cancelling only asks the task to stop;
// measureEverythingElse notices when it next wakes from its wait, and then restores the earlier
// result.
void VorloStore::stopEverythingElse() {
    scanQueue_.remove(ScanStep::everythingElse);
    scanQueueForcedSteps_.erase(ScanStep::everythingElse);
    if (scanQueue_.active == ScanStep::everythingElse) {
        scanQueueStepTask_.cancel();
    }
    didChange();
}

MainTask<void> VorloStore::measureEverythingElse() {
    refreshPermission();
    // Claims the measurement for this run. An older run still waiting for an event sees a
    // different number when it wakes and leaves the shared state alone.
    const std::int64_t generation = ++everythingElseMeasureGeneration_;
    std::optional<EverythingElseMeasurement> previous;
    // Only a complete result is worth going back to. If an unfinished one were kept, a cancelled
    // run could bring back partial figures.
    if (everythingElseMeasurement_ && everythingElseMeasurement_->isComplete) {
        previous = everythingElseMeasurement_;
    }
    assign(isMeasuringEverythingElse_, true);
    EverythingElseMeasurement working(hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited);
    assign(everythingElseMeasurement_, std::optional(working));
    if (!scanSources_.everythingElse) {
        // The flag must be lowered on this path too, or everythingElsePhase would go on reporting
        // measuring.
        assign(isMeasuringEverythingElse_, false);
        co_return;
    }
    auto stream = scanSources_.everythingElse(working.access);
    auto release = [&] {
        // The exchange empties stream.stop, so a second call does nothing and the walk is stopped
        // at most once.
        if (auto stop = std::exchange(stream.stop, nullptr)) {
            // Stopping waits for the walk's threads: never on the main actor.
            background_->run([stop = std::move(stop)](std::stop_token) { stop(); });
        }
    };
    auto cancelledEnding = [&] {
        release();
        assign(everythingElseMeasurement_, std::move(previous));
        // The figures have gone back to the earlier ones, so the revision has to move on.
        // Otherwise a breakdown cached from partial figures would still match its key.
        ++everythingElseMeasurementRevision_;
        if (generation == everythingElseMeasureGeneration_) {
            assign(isMeasuringEverythingElse_, false);
        }
    };
    for (;;) {
        auto event = co_await stream.inbox.next();
        // Tested before cancellation, because a replaced run must not put its previous result over
        // the newer run's figures. It frees its own stream and nothing else.
        if (generation != everythingElseMeasureGeneration_) {
            release();
            co_return;
        }
        if (currentTaskIsCancelled()) {
            cancelledEnding();
            co_return;
        }
        // An empty event is the normal end of the stream and leads to the completion below.
        if (!event) {
            break;
        }
        working.apply(*event);
        assign(everythingElseMeasurement_, std::optional(working));
        // Progress events leave the revision alone, so they don't force a new breakdown. Ten
        // progress events followed by one of another kind raise it by one.
        if (!std::holds_alternative<EverythingElseMeasureEvent::Progress>(event->value)) {
            ++everythingElseMeasurementRevision_;
        }
    }
    release();
    working.isComplete = true;
    working.completedAt = now_();
    // The complete measurement is stored before the flag is lowered, so the phase moves from
    // measuring to ready without a moment of notMeasured between them.
    assign(everythingElseMeasurement_, std::optional(std::move(working)));
    ++everythingElseMeasurementRevision_;
    assign(isMeasuringEverythingElse_, false);
}

// Gathers items in the order of allOverviewCategories, which the breakdown receives as the claim
// order. A category still scanning counts as live only if no record applies to it.
std::vector<OverviewSizedItem> VorloStore::overviewLiveItemsInClaimOrder() const {
    std::vector<OverviewSizedItem> items;
    for (OverviewCategory category : allOverviewCategories()) {
        const OverviewCategoryPhase phase = overviewPhase(category);
        const bool live = phase == OverviewCategoryPhase::ready ||
                          (phase == OverviewCategoryPhase::scanning && !applicableRecord(category));
        if (live) {
            auto own = overviewSizedItems(category);
            items.insert(items.end(), std::make_move_iterator(own.begin()),
                         std::make_move_iterator(own.end()));
        }
    }
    return items;
}

std::optional<EverythingElseBreakdown> VorloStore::everythingElseBreakdown(
    std::int64_t totalBytes, std::int64_t freeBytes, std::optional<std::int64_t> trashBytes,
    std::int64_t reservedBytes) {
    if (!everythingElseMeasurement_) {
        return std::nullopt;
    }
    const OverviewBreakdown& overview = overviewBreakdown(totalBytes, freeBytes, reservedBytes);
    const std::int64_t space = overview.everythingElseBytes();
    EverythingElseBreakdownKey key{categoryInputsRevision_, everythingElseMeasurementRevision_,
                                   space, trashBytes, excludedPaths_};
    // One result is kept. It is reused while both revisions, the space, the Trash size and the
    // excluded paths are equal; a change in one of them leads to a rebuild.
    if (everythingElseBreakdownCache_ && everythingElseBreakdownCache_->first == key) {
        return everythingElseBreakdownCache_->second;
    }
    ScanExclusions exclusions;
    for (const auto& path : excludedPaths_) {
        exclusions.keys.insert(OverviewSizedItem::normalized(path));
    }
    // Filtering works on a copy, so lifting an exclusion brings its folders back without another
    // measurement.
    EverythingElseMeasurement filtered = *everythingElseMeasurement_;
    std::vector<EverythingElseMeasuredRoot> roots;
    for (const auto& measured : filtered.measuredRoots) {
        if (exclusions.covers(measured.root.path())) {
            continue;
        }
        std::vector<OverviewSizedItem> kept;
        for (const auto& folder : measured.folders) {
            if (!exclusions.covers(folder.path)) {
                kept.push_back(folder);
            }
        }
        // An excluded root is dropped whole, but a root that stays keeps its loose file bytes even
        // if folders were filtered out. With folders of 3 GB and 2 GB and 1 GB loose, excluding
        // the first leaves 2 GB and 1 GB.
        roots.emplace_back(measured.root, std::move(kept), measured.looseFileBytes);
    }
    filtered.measuredRoots = std::move(roots);
    EverythingElseBreakdown breakdown(filtered, overviewLiveItemsInClaimOrder(), space, trashBytes,
                                      overviewShowsRecordedFigures(), kEverythingElseFloorBytes);
    everythingElseBreakdownCache_.emplace(std::move(key), breakdown);
    return breakdown;
}

}  // namespace vorlo
