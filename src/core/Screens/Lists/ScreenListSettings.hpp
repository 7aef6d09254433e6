#pragma once

#include <functional>

#include "core/Safety/SafetyFilter.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

class UserDefaults;

// The safety filter and sort order one result list keeps in user defaults.
class ScreenListSettings {
  public:
    // `endSafetyFilterVisit` stands in for the store's own (tests); unset, the
    // store's ends the overview's visit.
    ScreenListSettings(VorloStore& store, UserDefaults& defaults, VorloStore::Tab tab,
                       const char* filterKey, const char* sortKey,
                       std::function<void()> endSafetyFilterVisit = {});

    // The stored filter: "safe" while absent, `all` for a text that names none.
    SafetyFilter savedFilter() const;
    // Safe during a visit opened from the overview, else the stored one.
    SafetyFilter currentFilter() const;
    // Stores the filter and ends the overview's visit.
    void setFilter(SafetyFilter filter);
    // The stored sort; `sizeDesc` while absent or unknown.
    SortOption currentSort() const;
    void setSort(SortOption sort);

  private:
    VorloStore& store_;
    UserDefaults& defaults_;
    VorloStore::Tab tab_;
    const char* filterKey_;
    const char* sortKey_;
    std::function<void()> endSafetyFilterVisit_;
};

}  // namespace vorlo
