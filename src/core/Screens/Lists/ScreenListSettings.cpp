/*
 * Reads and writes the filter and sort order of one list under two user defaults keys. Nothing is
 * cached, so each read sees the stored value, and the store may override the filter for its tab.
 */
#include "core/Screens/Lists/ScreenListSettings.hpp"

#include <string>
#include <utility>

#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

// The store, the defaults and both key strings are kept by reference or pointer, so they must
// outlive this object.
ScreenListSettings::ScreenListSettings(VorloStore& store, UserDefaults& defaults,
                                       VorloStore::Tab tab, const char* filterKey,
                                       const char* sortKey,
                                       std::function<void()> endSafetyFilterVisit)
    : store_(store),
      defaults_(defaults),
      tab_(tab),
      filterKey_(filterKey),
      sortKey_(sortKey),
      endSafetyFilterVisit_(std::move(endSafetyFilterVisit)) {}

SafetyFilter ScreenListSettings::savedFilter() const {
    const auto raw = defaults_.stringForKey(filterKey_);
    if (!raw) {
        return SafetyFilter::safe;
    }
    // Text that names no filter falls back to all, unlike a missing key, which gives safe.
    return safetyFilterFromRawValue(*raw).value_or(SafetyFilter::all);
}

SafetyFilter ScreenListSettings::currentFilter() const {
    return store_.safetyFilter(tab_, savedFilter());
}

void ScreenListSettings::setFilter(SafetyFilter filter) {
    // Saved before the visit ends, so whoever reads the filter once it has ended finds the new
    // choice.
    defaults_.setString(filterKey_, std::string(rawValue(filter)));
    if (endSafetyFilterVisit_) {
        endSafetyFilterVisit_();
    } else {
        store_.endSafetyFilterVisit();
    }
}

SortOption ScreenListSettings::currentSort() const {
    const auto raw = defaults_.stringForKey(sortKey_);
    return raw ? sortOptionFromRawValue(*raw).value_or(SortOption::sizeDesc) : SortOption::sizeDesc;
}

void ScreenListSettings::setSort(SortOption sort) {
    defaults_.setString(sortKey_, std::string(rawValue(sort)));
}

}  // namespace vorlo
