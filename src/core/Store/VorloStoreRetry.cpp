#include <algorithm>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

namespace {

// The one-item report of a retry that removed its item.
DeletionReport retryReport(const CleanFailureItem& item, const RetryOutcome& outcome) {
    DeletionReport report;
    report.bytesMovedToTrash = outcome.movedToTrash ? outcome.bytes : 0;
    report.bytesRemovedDirectly = outcome.movedToTrash ? 0 : outcome.bytes;
    report.deletedItems.emplace_back(item.path, outcome.bytes, item.displayName,
                                     outcome.movedToTrash);
    report.failedItems = outcome.remainingFailures;
    return report;
}

struct RetryResult {
    RetryOutcome outcome;
    std::optional<DeletionReport> report;
};

}  // namespace

MainTask<std::optional<std::int64_t>> VorloStore::retryCleanFailure(
    CleanFailureItem item, std::shared_ptr<DeletionSession> session) {
    const auto path = PathContainment::standardized(item.path);
    if (MacOSInstallLeftovers::isEntryPath(path, MacOSInstallLeftovers::root())) {
        std::vector<CleanFailureItem> batch{item};
        co_return co_await retryInstallLeftoverFailures(std::move(batch), session);
    }
    auto runtime = std::find_if(
        developer_->runtimes.begin(), developer_->runtimes.end(), [&](const SimulatorRuntime& r) {
            return !r.locationURL.empty() && PathContainment::standardized(r.locationURL) == path;
        });
    const bool excluded = ExcludedPathsStore::isExcluded(item.path) ||
                          (runtime != developer_->runtimes.end() &&
                           ExcludedSimulatorRuntimesStore::isExcluded(runtime->id, runtime->build));
    if (excluded) {
        if (item.reason != CleanFailureReason::safetySkipped) {
            session->replaceFailure(item.id,
                                    {item.replacingReason(CleanFailureReason::safetySkipped)});
        }
        co_return std::nullopt;
    }
    switch (item.route.kind) {
        case DeletionRoute::Kind::lockedUninstall:
            // Finished by the uninstall that locked it.
            co_return co_await completeLockedUninstall(item, session);
        case DeletionRoute::Kind::userSelected:
            // An app installed since the clean may use the item now: it is
            // kept for that app and not retried.
            if (!item.route.isAIModel && co_await leftoverIsClaimedNow(item.path)) {
                session->replaceFailure(
                    item.id, {item.replacingReason(CleanFailureReason::keptForOtherApp)});
                co_return std::nullopt;
            }
            if (item.route.privilegedEligible &&
                item.reason == CleanFailureReason::needsAdministrator && !helperIsEnabled_()) {
                // The failure stays listed: the user retries once the helper
                // is approved.
                enableHelper_();
                co_return std::nullopt;
            }
            break;
        case DeletionRoute::Kind::cache:
            break;
    }

    std::optional<std::string> runtimeID;
    const auto runtimeIDs = simulatorRuntimeIDsByPath();
    if (auto found = runtimeIDs.find(path); found != runtimeIDs.end()) {
        runtimeID = found->second;
    }
    auto job = [deleter = fileDeleter_, history = history_, ledger = ledger_, item,
                runtimeID](std::stop_token) {
        RetryResult result;
        result.outcome = deleter->retryDeleteItem(item.path, item.displayName, item.sizeBytes,
                                                  item.route, runtimeID);
        if (result.outcome.kind == RetryOutcome::Kind::cleared) {
            result.report = retryReport(item, result.outcome);
            // A retry adds to the ledger only: the history keeps whole cleanings.
            result.report->recordingFailure =
                recordCleanup(*history, *ledger, *result.report,
                              Recording{CleanupTrigger::manual, CleanupSource::retry, false});
        }
        return result;
    };
    auto future = background_->value<RetryResult>(std::move(job));
    auto result = co_await future;

    switch (result.outcome.kind) {
        case RetryOutcome::Kind::cleared:
            resolveRetriedFailure(item, *result.report, result.outcome.movedToTrash, *session);
            for (const auto& kept : result.outcome.keptRuntimeDownloads) {
                session->addNote(kept.note());
            }
            if (result.report->recordingFailure) {
                session->addNote(unrecordedCleanNote(*result.report->recordingFailure));
            }
            co_return result.outcome.bytes;
        case RetryOutcome::Kind::stillFailed:
            // The same row with the reason of this attempt: its id stays, so a
            // view that tracks running retries by id keeps finding it.
            if (result.outcome.reason != item.reason || result.outcome.cause != item.cause) {
                session->replaceFailure(
                    item.id, {item.replacingReason(result.outcome.reason, result.outcome.cause)});
            }
            co_return std::nullopt;
        case RetryOutcome::Kind::alreadyGone:
            session->removeResolvedFailure(item.id, 0);
            removeScanRows([&](const std::string& rowPath) {
                return PathContainment::standardized(rowPath) == path;
            });
            co_return std::nullopt;
    }
    co_return std::nullopt;
}

MainTask<std::optional<std::int64_t>> VorloStore::retryInstallLeftoverFailures(
    std::vector<CleanFailureItem> items, std::shared_ptr<DeletionSession> session) {
    if (items.empty()) {
        co_return std::nullopt;
    }
    if (!helperIsEnabled_()) {
        enableHelper_();
        co_return std::nullopt;
    }
    DeletionBatch batch;
    for (const auto& item : items) {
        const auto path = PathContainment::standardized(item.path);
        batch.pathToDisplayName[path] = item.displayName;
        batch.pathToExpectedSizeBytes[path] = item.sizeBytes;
        batch.urls.push_back(path);
    }
    const Recording recording{CleanupTrigger::manual, CleanupSource::retry, false};
    DeletionProgressCallback noProgress;
    auto report = co_await deleteAndRecord(std::move(batch), recording, std::move(noProgress));
    if (!report) {
        co_return std::nullopt;
    }
    std::int64_t settled = 0;
    for (const auto& item : items) {
        const auto path = PathContainment::standardized(item.path);
        auto samePath = [&path](const auto& entry) {
            return PathContainment::standardized(entry.path) == path;
        };
        const auto& deleted = report->deletedItems;
        if (auto found = std::find_if(deleted.begin(), deleted.end(), samePath);
            found != deleted.end()) {
            session->removeResolvedFailure(item.id, found->sizeBytes);
            session->noteMovedToTrash(1);
            settled += found->sizeBytes;
            continue;
        }
        const auto& failed = report->failedItems;
        if (auto found = std::find_if(failed.begin(), failed.end(), samePath);
            found != failed.end() && (found->reason != item.reason || found->cause != item.cause)) {
            CleanFailureItem again(UUID::random(), item.path, item.displayName, found->reason,
                                   item.sizeBytes, DeletionRoute::cache());
            again.cause = found->cause;
            session->replaceFailure(item.id, {again});
        }
    }
    if (!report->ownershipWarningPaths.empty()) {
        session->noteTrashOwnershipWarning();
    }
    addMovedToTrashBytes(report->bytesMovedToTrash);
    reflectDeletionReportInScanState(*report);
    co_return settled >= 1 ? std::optional<std::int64_t>(settled) : std::nullopt;
}

void VorloStore::resolveRetriedFailure(const CleanFailureItem& item, const DeletionReport& report,
                                       bool movedToTrash, DeletionSession& session) {
    const auto bytes = report.bytesMovedToTrash + report.bytesRemovedDirectly;
    if (!report.failedItems.empty()) {
        std::vector<CleanFailureItem> remaining;
        for (const auto& failed : report.failedItems) {
            // Each part that still failed is its own row, with its own id.
            remaining.emplace_back(failed);
        }
        session.replaceFailure(item.id, remaining);
        session.addRetriedMovedBytes(bytes);
    } else {
        session.removeResolvedFailure(item.id, bytes);
    }
    if (movedToTrash) {
        session.noteMovedToTrash(1);
        addMovedToTrashBytes(bytes);
    } else {
        session.noteRemovedPermanently(1);
    }
    reflectDeletionReportInScanState(report);
}

}  // namespace vorlo
