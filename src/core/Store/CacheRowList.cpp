/*
 * Builds lists of shared, constant rows. An edit returns a new list in which only the changed rows
 * are new objects; the rest are shared with the old list, which stays as it was.
 */
#include "core/Store/CacheRowList.hpp"

#include <algorithm>

namespace vorlo {

CacheRowList::CacheRowList(const std::vector<CacheItem>& rows) {
    handles_.reserve(rows.size());
    for (const auto& row : rows) {
        handles_.push_back(std::make_shared<const CacheItem>(row));
    }
}

CacheRowList::CacheRowList(std::vector<CacheItem>&& rows) {
    handles_.reserve(rows.size());
    for (auto& row : rows) {
        handles_.push_back(std::make_shared<const CacheItem>(std::move(row)));
    }
}

std::vector<CacheItem> CacheRowList::items() const {
    return {begin(), end()};
}

CacheRowList CacheRowList::replacing(std::size_t index, CacheItem row) const {
    auto handles = handles_;
    // `at` throws `std::out_of_range` for an index past the end, where `operator[]` of this class
    // does not check.
    handles.at(index) = std::make_shared<const CacheItem>(std::move(row));
    return CacheRowList(std::move(handles));
}

CacheRowList CacheRowList::keepingLocations(
    const std::function<bool(const CacheLocation&)>& keep) const {
    Handles kept;
    kept.reserve(handles_.size());
    for (const auto& handle : handles_) {
        const auto& locations = handle->locations();
        // A row without locations passes this test and stays. `keep` is handed on for the trimming
        // below, so it must answer the same for a location each time.
        if (std::all_of(locations.begin(), locations.end(), keep)) {
            kept.push_back(handle);
        } else if (auto trimmed = handle->keepingLocations(keep)) {
            kept.push_back(std::make_shared<const CacheItem>(std::move(*trimmed)));
        }
    }
    return CacheRowList(std::move(kept));
}

bool operator==(const CacheRowList& a, const CacheRowList& b) {
    return std::equal(a.handles_.begin(), a.handles_.end(), b.handles_.begin(), b.handles_.end(),
                      [](const CacheRowList::Handle& x, const CacheRowList::Handle& y) {
                          // Equal handles settle a pair without comparing fields. Lists of
                          // different lengths are unequal, as both ends are given.
                          return x == y || *x == *y;
                      });
}

}  // namespace vorlo
