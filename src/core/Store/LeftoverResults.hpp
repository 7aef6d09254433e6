#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/Leftovers/OrphanCleanupPlan.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Store/CategoryResults.hpp"

namespace vorlo {

// The leftovers category: the leftovers of apps that are no longer
// installed, largest first, the user's selection of them and the cleanup
// under review.
class LeftoverResults final : public CategoryResults {
  public:
    explicit LeftoverResults(const VorloStore& store);

    CategoryTotals totals() const override;
    bool isSettled() const override;
    bool isScanning() const override;
    bool hasSessionResults() const override;
    // Every row, sized by its path.
    std::vector<OverviewSizedItem> sizedItems() const override;

    std::vector<UninstallItem> rows;
    bool isScanningOrphans = false;
    bool hasCompletedOrphanScan = false;
    std::set<std::string> selectedIDs;
    std::optional<OrphanCleanupPlan> cleanupPlan;
    // Raised by every orphan scan; only the scan holding it publishes.
    std::int64_t scanGeneration = 0;
};

}  // namespace vorlo
