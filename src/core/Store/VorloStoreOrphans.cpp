#include <unistd.h>

#include <algorithm>
#include <utility>

#include "core/Apps/HelperEligibility.hpp"
#include "core/Apps/Leftovers/OrphanCandidates.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

bool largerFirst(const UninstallItem& a, const UninstallItem& b) {
    return a.sizeBytes > b.sizeBytes;
}

}  // namespace

// ---- The list ----

void VorloStore::setOrphanLeftovers(std::vector<UninstallItem> rows) {
    leftovers_->rows = std::move(rows);
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::leftovers);
    didChange();
}

// ---- The scan ----

MainTask<void> VorloStore::scanOrphanLeftoversIfNeeded() {
    refreshPermission();
    if (!hasFullDiskAccess_ || leftovers_->isScanningOrphans ||
        leftovers_->hasCompletedOrphanScan) {
        co_return;
    }
    co_await scanOrphanLeftovers();
}

MainTask<void> VorloStore::scanOrphanLeftovers() {
    refreshPermission();
    if (!hasFullDiskAccess_) {
        co_return;
    }
    LeftoverResults& results = *leftovers_;
    const auto generation = ++results.scanGeneration;
    assign(results.isScanningOrphans, true);
    results.hasCompletedOrphanScan = false;
    lastScanListsStarted({LastScanSection::leftovers});
    results.selectedIDs.clear();
    setOrphanLeftovers({});

    ScanEventStream<UninstallItem> stream;
    if (leftoverEffects_.orphanStream) {
        stream = leftoverEffects_.orphanStream();
    } else {
        stream.inbox.finish();
    }
    auto isCurrent = [&] {
        return results.scanGeneration == generation && !currentTaskIsCancelled();
    };
    auto end = [&] {
        if (auto stop = std::exchange(stream.stop, nullptr)) {
            // Stopping may wait for the scanner's thread: never on the main actor.
            background_->run([stop = std::move(stop)](std::stop_token) { stop(); });
        }
        // A superseded scan leaves the flag to the newer one.
        if (results.scanGeneration == generation) {
            assign(results.isScanningOrphans, false);
        }
    };

    std::vector<UninstallItem> found;
    for (;;) {
        auto row = co_await stream.inbox.next();
        if (!isCurrent()) {
            end();
            co_return;
        }
        if (!row) {
            break;
        }
        found.push_back(std::move(*row));
        // Stable: rows of equal size keep the order they came in.
        std::stable_sort(found.begin(), found.end(), largerFirst);
        setOrphanLeftovers(found);
    }
    std::stable_sort(found.begin(), found.end(), largerFirst);
    setOrphanLeftovers(std::move(found));
    results.hasCompletedOrphanScan = true;
    stampScanRecords({OverviewCategory::leftovers}, now_(), std::nullopt);
    lastScanListsFinished({LastScanSection::leftovers}, true);
    end();
}

UninstallSection VorloStore::overviewLeftoversSection() const {
    return overviewPhase(OverviewCategory::leftovers) == OverviewCategoryPhase::ready &&
                   leftovers_->rows.empty()
               ? UninstallSection::installedApps
               : UninstallSection::leftovers;
}

bool VorloStore::isLeftoversScanPending() const {
    return scanQueue_.active == ScanStep::leftovers || scanQueue_.isQueued(ScanStep::leftovers) ||
           leftovers_->isScanningOrphans;
}

// ---- Selection ----

void VorloStore::toggleOrphanSelected(const std::string& id) {
    auto& selected = leftovers_->selectedIDs;
    if (selected.erase(id) == 0) {
        const auto& rows = leftovers_->rows;
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const UninstallItem& row) { return row.id() == id; })) {
            return;
        }
        selected.insert(id);
    }
    didChange();
}

void VorloStore::setAllOrphansSelected(bool selected, const std::vector<std::string>& ids) {
    auto& selection = leftovers_->selectedIDs;
    if (selected) {
        std::set<std::string> rowIDs;
        for (const auto& row : leftovers_->rows) {
            rowIDs.insert(row.id());
        }
        for (const auto& id : ids) {
            if (rowIDs.contains(id)) {
                selection.insert(id);
            }
        }
    } else {
        for (const auto& id : ids) {
            selection.erase(id);
        }
    }
    didChange();
}

std::vector<UninstallItem> VorloStore::selectedOrphanRows() const {
    std::vector<UninstallItem> rows;
    for (const auto& row : leftovers_->rows) {
        if (leftovers_->selectedIDs.contains(row.id())) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::int64_t VorloStore::selectedOrphanBytes() const {
    return totalBytes(selectedOrphanRows());
}

int VorloStore::selectedOrphanCount() const {
    return static_cast<int>(selectedOrphanRows().size());
}

// ---- Review and confirmation ----

void VorloStore::requestOrphanCleanup() {
    auto items = selectedOrphanRows();
    if (items.empty() || isDeleting_) {
        return;
    }
    for (auto& item : items) {
        item.isSelected = true;
    }
    assign(leftovers_->cleanupPlan, std::optional(OrphanCleanupPlan{std::move(items)}));
}

void VorloStore::cancelOrphanCleanup() {
    assign(leftovers_->cleanupPlan, std::optional<OrphanCleanupPlan>());
}

MainTask<void> VorloStore::confirmOrphanCleanup(OrphanCleanupPlan plan) {
    assign(leftovers_->cleanupPlan, std::optional<OrphanCleanupPlan>());
    const auto selected = plan.selectedItems();
    std::set<std::string> owners;
    for (const auto& item : selected) {
        owners.insert(item.ownerBundleIDs.begin(), item.ownerBundleIDs.end());
    }
    using Index = OrphanLeftoverScanPolicy::InstalledAppIndex;
    using Look = std::pair<Index, std::set<std::string>>;
    // The apps installed and running now, not when the scan ran.
    auto future = background_->value<Look>([index = leftoverEffects_.installedAppIndex,
                                            present = leftoverEffects_.isOwnerPresent,
                                            owners](std::stop_token) {
        Look look{index ? index() : Index{}, {}};
        for (const auto& owner : owners) {
            if (present && present(owner)) {
                look.second.insert(owner);
            }
        }
        return look;
    });
    const auto [installed, presentOwners] = co_await future;

    std::vector<UninstallItem> kept;
    std::vector<UninstallItem> removing;
    for (const auto& item : selected) {
        const bool keeps = OrphanLeftoverScanPolicy::keepsAtConfirm(
            item.ownerBundleIDs, PathText::lastComponentIgnoringTrailingSlashes(item.path),
            item.category, item.matchReason, installed, presentOwners);
        (keeps ? kept : removing).push_back(item);
    }
    co_await performLeftoverCleanup(std::move(removing));
    if (!kept.empty() && !errorMessage_) {
        assign(errorMessage_, std::optional(keptOwnersMessage(kept)));
    }
}

std::string VorloStore::keptOwnersMessage(const std::vector<UninstallItem>& kept) {
    std::set<std::string> names;
    for (const auto& item : kept) {
        names.insert(item.safetyInfo.headline);
    }
    if (names.size() == 1) {
        return Bundle::localizedFormat("%@ is open or back on this Mac, so its files were kept.",
                                       {*names.begin()});
    }
    std::string joined;
    for (const auto& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return Bundle::localizedFormat(
        "These apps are open or back on this Mac, so their files were kept: %@.", {joined});
}

// ---- Cleaning ----

MainTask<void> VorloStore::performLeftoverCleanup(std::vector<UninstallItem> items) {
    if (items.empty() || !claimConfirmedCleanOrExplain()) {
        co_return;
    }
    UserSelectedDeletion deletion;
    for (const auto& item : items) {
        deletion.urls.push_back(item.path);
        const auto key = item.id();
        deletion.pathToDisplayName[key] = item.safetyInfo.headline;
        deletion.pathToExpectedSizeBytes[key] = item.sizeBytes;
        if (HelperEligibility::needsHelper(item.path)) {
            deletion.privilegedEligiblePaths.insert(key);
        }
        deletion.totalBytes += item.sizeBytes;
    }
    leftoverCleanupFailed_ = false;
    deletion.source = CleanupSource::leftovers;
    deletion.failureMessage =
        Bundle::localizedString("Unable to remove the selected leftovers. Please try again.");
    deletion.removeRows = [this](const std::set<std::string>& deleted) {
        removeTrashedRowsEverywhere(deleted);
    };
    deletion.beforeFailureCloses = [this] { leftoverCleanupFailed_ = true; };
    co_await runUserSelectedDeletion(std::move(deletion));
}

// ---- Removing rows ----

void VorloStore::removeOrphanLeftoverRows(const std::set<std::string>& deletedPaths) {
    std::set<std::string> standardized;
    for (const auto& path : deletedPaths) {
        standardized.insert(PathContainment::standardized(path));
    }
    removeLastScanRows([&](const std::string& path) {
        return standardized.contains(PathContainment::standardized(path));
    });
    forgetInLastScanFile(standardized);
    auto rows = leftovers_->rows;
    std::set<std::string> removed;
    std::erase_if(rows, [&](const UninstallItem& row) {
        if (!standardized.contains(row.id())) {
            return false;
        }
        removed.insert(row.id());
        return true;
    });
    if (removed.empty()) {
        return;
    }
    setOrphanLeftovers(std::move(rows));
    for (const auto& id : removed) {
        leftovers_->selectedIDs.erase(id);
    }
    didChange();
}

}  // namespace vorlo
