#include <algorithm>
#include <filesystem>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

const Log::Logger& removalLog() {
    static const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "uninstall"};
    return logger;
}

}  // namespace

MainTask<std::optional<DeletionReport>> VorloStore::moveUserSelected(
    UserSelectedMove move, DeletionProgressCallback onProgress) {
    auto job = [deleter = fileDeleter_, move = std::move(move), onProgress = std::move(onProgress)](
                   std::stop_token) -> std::optional<DeletionReport> {
        try {
            return deleter->deleteUserSelectedFiles(
                move.urls, move.pathToDisplayName, move.pathToExpectedSizeBytes, {},
                move.privilegedEligiblePaths, move.privilegedBundlePaths, onProgress);
        } catch (const std::exception& error) {
            removalLog().error(std::string("the deleter gave up: ") + error.what());
            return std::nullopt;
        }
    };
    auto future = background_->value<std::optional<DeletionReport>>(std::move(job));
    co_return co_await future;
}

DeletionReport VorloStore::unmovedReport(const UserSelectedMove& move) {
    DeletionReport report;
    for (const auto& url : move.urls) {
        const auto key = PathContainment::standardized(url);
        std::optional<std::string> name;
        if (auto found = move.pathToDisplayName.find(key); found != move.pathToDisplayName.end()) {
            name = found->second;
        }
        std::int64_t size = 0;
        if (auto found = move.pathToExpectedSizeBytes.find(key);
            found != move.pathToExpectedSizeBytes.end()) {
            size = found->second;
        }
        report.failedItems.emplace_back(
            url, name, CleanFailureReason::unknown, size,
            DeletionRoute::userSelected(false, move.privilegedEligiblePaths.contains(key)));
    }
    return report;
}

MainTask<std::optional<std::string>> VorloStore::recordRemoval(DeletionReport report,
                                                               Recording recording) {
    auto job = [history = history_, ledger = ledger_, report = std::move(report), recording](
                   std::stop_token) { return recordCleanup(*history, *ledger, report, recording); };
    auto future = background_->value<std::optional<std::string>>(std::move(job));
    co_return co_await future;
}

MainTask<AppGroupClaims> VorloStore::appGroupClaimsFor(
    std::vector<InstalledApp> apps, const std::vector<UninstallItem>& leftovers) {
    const bool holdsGroupContainers =
        std::any_of(leftovers.begin(), leftovers.end(), [](const UninstallItem& item) {
            return item.category == UninstallCategory::groupContainers;
        });
    auto future = background_->value<AppGroupClaims>(
        [gather = uninstallEffects_.appGroupClaims, apps = std::move(apps),
         holdsGroupContainers](std::stop_token) { return gather(apps, holdsGroupContainers); });
    co_return co_await future;
}

}  // namespace vorlo
