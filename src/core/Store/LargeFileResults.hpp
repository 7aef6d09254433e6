#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/LargeFiles/DuplicateFileFingerprint.hpp"
#include "core/LargeFiles/LargeFile.hpp"
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/LargeFiles/LargeFileScanSummary.hpp"
#include "core/Store/CategoryResults.hpp"
#include "core/Store/LargeFileDuplicateIndex.hpp"
#include "core/Store/LargeFileSelection.hpp"

namespace vorlo {

class UserDefaults;

// The Large Files category: the large-file scan's rows, their selection and
// duplicate sets, and whether the scan ran with the size and age settings
// in force.
class LargeFileResults final : public CategoryResults {
  public:
    LargeFileResults(const VorloStore& store, UserDefaults& defaults);

    CategoryTotals totals() const override;
    bool isSettled() const override;
    bool isScanning() const override;
    // A scan that ran under another size or age filter is out of date.
    bool hasSessionResults() const override;
    // A record made with another size or age filter does not stand in.
    bool recordApplies(const ScanRecord& record) const override;
    void describe(ScanRecord& record) const override;
    // One item per file, without the files on other drives.
    std::vector<OverviewSizedItem> sizedItems() const override;

    std::vector<LargeFile> rows;
    // Raised with every change of `rows`.
    std::int64_t revision = 0;
    std::optional<LargeFileScanSummary> summary;
    // The raw value of the category chip the Large Files tab shows.
    std::string categoryFilter = "all";
    bool isScanningLargeFiles = false;
    std::int64_t scanGeneration = 0;
    bool hasCompletedScan = false;
    std::optional<LargeFileFilterSnapshot> completedFilter;
    std::map<std::string, std::pair<std::int64_t, LargeFileCategory>> recordedSizes;
    LargeFileSelection selection;
    LargeFileDuplicateIndex duplicates;
    // What each compared file was when its contents were compared.
    std::map<std::string, DuplicateFileFingerprint> duplicateFingerprints;

  private:
    UserDefaults& defaults_;
};

}  // namespace vorlo
