#pragma once

#include "core/Store/CategoryResults.hpp"

namespace vorlo {

// A category whose scan belongs to a subsystem that does not report to the
// store yet (installed apps, leftovers): no rows, never settled, scanning
// while its queue step runs.
class AwaitedCategoryResults final : public CategoryResults {
  public:
    using CategoryResults::CategoryResults;

    CategoryTotals totals() const override { return {}; }
    bool isSettled() const override { return false; }
    bool isScanning() const override;
    bool hasSessionResults() const override { return false; }
};

}  // namespace vorlo
