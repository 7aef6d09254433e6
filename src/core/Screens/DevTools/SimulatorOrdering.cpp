/*
 * Builds one sort key per simulator or runtime, stable-sorts pairs of key and row pointer, and
 * writes the pointers back into the caller's vector. Both public overloads share this path, and
 * the rows themselves are neither copied nor changed.
 */
#include "core/Screens/DevTools/SimulatorOrdering.hpp"

#include <algorithm>

namespace vorlo::SimulatorOrdering {
namespace {

using TimePoint = std::chrono::system_clock::time_point;

SortKey keyOf(std::int64_t size, const std::optional<TimePoint>& date, const std::string& name,
              SortOption sort) {
    return makeSortKey(sort, size, date.value_or(TimePoint::min()), name);
}

SortKey keyOf(const SimulatorDevice& device, SortOption sort) {
    return keyOf(device.sizeOnDisk.value_or(0), device.lastBootedAt, device.safetyInfo.headline,
                 sort);
}

SortKey keyOf(const SimulatorRuntime& runtime, SortOption sort) {
    return keyOf(runtime.sizeBytes, runtime.lastUsedAt, runtime.safetyInfo.headline, sort);
}

// Every pointer must be non-null, since each row is dereferenced for its key.
template <class Row>
void sortRows(std::vector<const Row*>& rows, SortOption sort) {
    std::vector<std::pair<SortKey, const Row*>> keyed;
    keyed.reserve(rows.size());
    for (const Row* row : rows) {
        keyed.emplace_back(keyOf(*row, sort), row);
    }
    // The comparison takes the same option the keys were built with, so both sides agree on which
    // field counts.
    std::stable_sort(keyed.begin(), keyed.end(), [sort](const auto& a, const auto& b) {
        return sortsBefore(a.first, b.first, sort);
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = keyed[i].second;
    }
}

}  // namespace

void sort(std::vector<const SimulatorDevice*>& devices, SortOption sort) {
    sortRows(devices, sort);
}

void sort(std::vector<const SimulatorRuntime*>& runtimes, SortOption sort) {
    sortRows(runtimes, sort);
}

}  // namespace vorlo::SimulatorOrdering
