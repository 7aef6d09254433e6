#pragma once

#include "core/Store/CategoryResults.hpp"

namespace vorlo {

// The installed-apps category: every installed app at what removing it
// would free (its measured removable total, else its bundle's size). The
// apps, their totals and footprints stay with the store's uninstall state;
// this reads them.
class AppsCategoryResults final : public CategoryResults {
  public:
    explicit AppsCategoryResults(const VorloStore& store);

    CategoryTotals totals() const override;
    // The listing finished, nothing runs, and every app's total is measured.
    bool isSettled() const override;
    bool isScanning() const override;
    bool hasSessionResults() const override;
    // Each app's footprint (or its bundle until it is measured), without
    // the apps on other drives.
    std::vector<OverviewSizedItem> sizedItems() const override;
};

}  // namespace vorlo
