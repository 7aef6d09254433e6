#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Safety/SelectAllTriState.hpp"
#include "core/Screens/Lists/SortOption.hpp"

namespace vorlo {

// The leftovers segment: the live leftovers of deleted apps and the restored
// rows no live row replaced, sorted, grouped by the evidence that matched
// them, and the "Select All" state over the live rows. Pure.
class UninstallLeftoversState {
  public:
    static constexpr const char* sortKey = "sort.leftovers";

    struct Section {
        MatchReason reason = MatchReason::appName;
        std::vector<UninstallItem> items;
    };

    UninstallLeftoversState(const std::vector<UninstallItem>& live,
                            const std::vector<UninstallItem>& restored,
                            const std::set<std::string>& selectedIDs, SortOption sort);

    // The stored order; size, largest first, for any text that names none.
    static SortOption sortFromRaw(const std::string& raw);

    const std::vector<UninstallItem>& lastScanLeftovers() const { return lastScan_; }
    bool isFromLastScan(const UninstallItem& item) const;
    const std::vector<UninstallItem>& sortedOrphans() const { return sorted_; }
    // Sections in the evidence order; only reasons that occur.
    std::vector<Section> orphanSections() const;
    bool isEmpty() const { return sorted_.empty(); }
    bool hasLiveRows() const { return !live_.empty(); }
    SelectAllTriState selectAllState() const;
    // The live rows' ids and whether "Select All" ticks (or clears) them.
    std::pair<std::vector<std::string>, bool> selectAllChange() const;

  private:
    const std::vector<UninstallItem>& live_;
    const std::set<std::string>& selected_;
    std::vector<UninstallItem> lastScan_;
    std::set<std::string> lastScanPaths_;
    std::vector<UninstallItem> sorted_;
};

}  // namespace vorlo
