#include <algorithm>
#include <filesystem>

#include "core/Store/UninstallOutcome.hpp"
#include "core/Store/UninstallPlanning.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

MainTask<bool> VorloStore::removeLockedBundle(const PendingLockedUninstall& pending,
                                              const CleanFailureItem& failure,
                                              DeletionSession& session,
                                              std::optional<DeletionReport>& bundleReport) {
    const auto key = pending.app.id();
    const auto bundle = std::find_if(
        pending.items.begin(), pending.items.end(),
        [](const UninstallItem& item) { return item.category == UninstallCategory::bundle; });
    UserSelectedMove move;
    move.urls = {pending.app.bundleURL};
    move.pathToDisplayName[key] = pending.app.name;
    move.pathToExpectedSizeBytes[key] =
        bundle != pending.items.end() ? bundle->sizeBytes : failure.sizeBytes;
    move.privilegedEligiblePaths = {key};
    move.privilegedBundlePaths = {key};
    // Told before the move, whatever its outcome.
    uninstallEffects_.noteRemovalByVorlo({pending.app.bundleURL});
    DeletionProgressCallback noProgress;
    bundleReport = co_await moveUserSelected(std::move(move), std::move(noProgress));
    if (!bundleReport) {
        co_return false;
    }
    const bool moved = std::any_of(
        bundleReport->deletedItems.begin(), bundleReport->deletedItems.end(),
        [&](const DeletedItem& item) { return PathContainment::standardized(item.path) == key; });
    if (!moved) {
        const auto reason = UninstallOutcome::heldAppReason(key, bundleReport);
        if (reason != failure.reason) {
            session.replaceFailure(failure.id, {failure.replacingReason(reason)});
        }
    }
    co_return moved;
}

MainTask<std::optional<std::int64_t>> VorloStore::completeLockedUninstall(
    CleanFailureItem failure, std::shared_ptr<DeletionSession> session) {
    const auto key = PathContainment::standardized(failure.path);
    const auto& pendingList = uninstall_.pendingLockedUninstalls;
    auto found = std::find_if(pendingList.begin(), pendingList.end(),
                              [&](const PendingLockedUninstall& p) { return p.app.id() == key; });
    if (found == pendingList.end()) {
        co_return std::nullopt;
    }
    // Our own copy: other main-actor work may change the list meanwhile.
    const PendingLockedUninstall pending = *found;
    std::vector<UninstallItem> leftovers;
    std::copy_if(
        pending.items.begin(), pending.items.end(), std::back_inserter(leftovers),
        [](const UninstallItem& item) { return item.category != UninstallCategory::bundle; });

    const bool present = targetExists(key);
    if (present && failure.reason == CleanFailureReason::needsAdministrator &&
        !helperIsEnabled_()) {
        enableHelper_();
        co_return std::nullopt;
    }
    if (!present && uninstallEffects_.otherCopyExists(pending.app)) {
        co_return std::nullopt;
    }
    std::optional<DeletionReport> bundleReport;
    if (present) {
        if (!co_await removeLockedBundle(pending, failure, *session, bundleReport)) {
            co_return std::nullopt;
        }
    } else {
        const std::set<std::string> forgotten{key, failure.path};
        removeLastScanRows(
            [&forgotten](const std::string& path) { return forgotten.contains(path); });
        forgetInLastScanFile(forgotten);
    }
    auto apps = installedApps_;
    if (std::erase_if(apps, [&](const InstalledApp& app) { return app.id() == key; }) > 0) {
        setInstalledApps(apps);
    }
    std::erase_if(uninstall_.pendingLockedUninstalls,
                  [&](const PendingLockedUninstall& p) { return p.app.id() == key; });

    const auto claims = co_await appGroupClaimsFor(apps, leftovers);
    std::set<std::string> removing{key};
    const auto survivors = co_await survivorsWithProtectedApps(apps, std::move(removing));
    std::vector<CleanFailureItem> kept;
    std::vector<UninstallItem> toRemove;
    for (const auto& item : leftovers) {
        if (auto claimant =
                UninstallPlanning::appStillUsing(item, pending.app, survivors, claims)) {
            kept.push_back(UninstallOutcome::keptSharedFailure(item, *claimant));
        } else {
            toRemove.push_back(item);
        }
    }
    UserSelectedMove move;
    for (const auto& item : toRemove) {
        const auto itemKey = PathContainment::standardized(item.path);
        move.urls.push_back(item.path);
        move.pathToDisplayName[itemKey] = pending.app.name + " " + displayName(item.category);
        move.pathToExpectedSizeBytes[itemKey] = item.sizeBytes;
        if (uninstallEffects_.needsPrivilegedHelper(item.path)) {
            move.privilegedEligiblePaths.insert(itemKey);
        }
    }
    std::optional<DeletionReport> leftoverReport;
    if (!toRemove.empty()) {
        DeletionProgressCallback noProgress;
        leftoverReport = co_await moveUserSelected(move, std::move(noProgress));
    }

    const DeletionReport none;
    const auto& bundles = bundleReport ? *bundleReport : none;
    const auto& moved = leftoverReport ? *leftoverReport : none;
    const std::int64_t total = bundles.bytesMovedToTrash + moved.bytesMovedToTrash;
    if (total >= 1) {
        session->addRetriedMovedBytes(total);
        addMovedToTrashBytes(total);
    }
    if (!bundles.ownershipWarningPaths.empty() || !moved.ownershipWarningPaths.empty()) {
        session->noteTrashOwnershipWarning();
    }
    DeletionReport combined;
    combined.timestamp = now_();
    combined.bytesMovedToTrash = total;
    combined.deletedItems = bundles.deletedItems;
    combined.deletedItems.insert(combined.deletedItems.end(), moved.deletedItems.begin(),
                                 moved.deletedItems.end());
    combined.failedItems = moved.failedItems;
    combined.skippedItems = moved.skippedItems;
    reflectDeletionReportInScanState(combined);
    session->noteMovedToTrash(combined.movedToTrashCount());
    const Recording recording{CleanupTrigger::manual, CleanupSource::uninstall, false};
    co_await recordRemoval(combined, recording);

    std::set<std::string> removedPaths;
    for (const auto& item : moved.deletedItems) {
        removedPaths.insert(PathContainment::standardized(item.path));
    }
    std::map<std::string, CleanFailureReason> reasons;
    for (const auto& item : moved.failedItems) {
        reasons[PathContainment::standardized(item.path)] = item.reason;
    }
    for (const auto& item : moved.skippedItems) {
        reasons[PathContainment::standardized(item.path)] = CleanFailureReason::safetySkipped;
    }
    std::vector<CleanFailureItem> failures;
    for (const auto& item : toRemove) {
        const auto itemKey = PathContainment::standardized(item.path);
        if (removedPaths.contains(itemKey)) {
            continue;
        }
        auto reason = CleanFailureReason::unknown;
        if (auto known = reasons.find(itemKey); known != reasons.end()) {
            reason = known->second;
        }
        // Still refused with the helper on: nothing more the user can do here.
        if (reason == CleanFailureReason::needsAdministrator && helperIsEnabled_()) {
            reason = CleanFailureReason::unknown;
        }
        failures.emplace_back(
            UUID::random(), item.path, pending.app.name + " " + displayName(item.category), reason,
            item.sizeBytes,
            DeletionRoute::userSelected(false, move.privilegedEligiblePaths.contains(itemKey)));
    }
    failures.insert(failures.end(), kept.begin(), kept.end());
    if (failures.empty()) {
        session->removeResolvedFailure(failure.id, 0);
    } else {
        session->replaceFailure(failure.id, failures);
    }
    co_return total >= 1 ? std::optional<std::int64_t>(total) : std::nullopt;
}

}  // namespace vorlo
