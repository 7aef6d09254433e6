/*
 * Divides one amount of space among folder groups, then macOS, then the Trash, and leaves the rest
 * to be computed on demand. The constructor works in two passes: the first claims folder paths
 * through one shared ClaimedPaths, so the order of claims decides which group gets overlapping
 * bytes, and the second fits the group totals into the space given. The accessors read the stored
 * results and derive System Data by subtraction.
 */
#include "core/StorageOverview/EverythingElseBreakdown.hpp"

#include <algorithm>

#include "core/StorageOverview/ClaimedPaths.hpp"

namespace vorlo {

namespace {

void largestFirst(std::vector<EverythingElseFolder>& folders) {
    std::stable_sort(folders.begin(), folders.end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
}

// Running sums for one group. Folders are split by newly attributed bytes, not by measured size:
// with a floor of 100, a folder measuring 500 of which 450 were claimed earlier counts as 50 and
// goes to the smaller ones, while exactly 100 is listed.
struct GroupTotals {
    std::int64_t total = 0;
    std::int64_t smallerCount = 0;
    std::int64_t smallerBytes = 0;
    std::vector<EverythingElseFolder> listed;
    std::vector<EverythingElseFolder> smaller;

    void add(EverythingElseFolder folder, std::int64_t floorBytes) {
        total += folder.bytes;
        if (folder.bytes < floorBytes) {
            ++smallerCount;
            smallerBytes += folder.bytes;
            smaller.push_back(std::move(folder));
        } else {
            listed.push_back(std::move(folder));
        }
    }
};

}  // namespace

EverythingElseBreakdown::EverythingElseBreakdown(const EverythingElseMeasurement& measurement,
                                                 const std::vector<OverviewSizedItem>& claimedFirst,
                                                 std::int64_t spaceBytes,
                                                 std::optional<std::int64_t> trash,
                                                 bool includesRecordedFigures,
                                                 std::int64_t floorBytes) {
    // These items claim ahead of the walked folders and the result is dropped, so their bytes
    // reach no group.
    ClaimedPaths claimed;
    for (const auto& item : claimedFirst) {
        claimed.claim(item);
    }
    for (EverythingElseGroup group : measuredEverythingElseGroups()) {
        GroupTotals totals;
        for (const auto& measured : measurement.measuredRoots) {
            if (measured.root.group != group) {
                continue;
            }
            std::vector<OverviewSizedItem> folders = measured.folders;
            // Larger folders claim first; the sort needs a copy because the measurement is const.
            std::stable_sort(folders.begin(), folders.end(),
                             [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
            for (const auto& item : folders) {
                const std::int64_t added = claimed.claim(item);
                if (added > 0) {
                    totals.add({item.path, added, item.bytes, group}, floorBytes);
                }
            }
            const std::int64_t rootBytes = std::max<std::int64_t>(measured.totalBytes(), 0);
            if (measured.root.kind.value == EverythingElseMeasureRoot::Kind::Case::whole) {
                const std::int64_t added =
                    claimed.claim(OverviewSizedItem(measured.root.path(), rootBytes));
                if (added > 0) {
                    totals.add({measured.root.path(), added, rootBytes, group}, floorBytes);
                }
            } else if (measured.looseFileBytes > 0) {
                // Loose files have no row of their own, so what the folders left of the root goes
                // into the sums without raising smallerCount: a root of 100 with 80 in folders
                // adds 20.
                const std::int64_t added =
                    claimed.claim(OverviewSizedItem(measured.root.path(), rootBytes));
                totals.total += added;
                totals.smallerBytes += added;
            }
        }
        largestFirst(totals.listed);
        largestFirst(totals.smaller);
        // Count and bytes were already summed in add, so cutting the list loses no totals. It must
        // follow the sort to keep the largest.
        if (totals.smaller.size() > 8) {
            totals.smaller.resize(8);
        }
        groups.emplace(
            group, EverythingElseGroupBreakdown{group, totals.total, std::move(totals.listed),
                                                totals.smallerCount, std::move(totals.smaller),
                                                totals.smallerBytes, measurement.isLocked(group),
                                                measurement.hasFinished(group)});
    }
    // Budget the groups draw from in case order. With a space of 100 and groups of 70 and 50, the
    // first leaves 30 and the second is capped to 30, which marks the result approximate.
    std::int64_t remaining = std::max<std::int64_t>(spaceBytes, 0);
    bool approximate = false;
    for (EverythingElseGroup group : measuredEverythingElseGroups()) {
        auto& entry = groups.at(group);
        if (entry.bytes > remaining) {
            entry = entry.capped(remaining);
            approximate = true;
        }
        remaining -= entry.bytes;
    }
    // macOS draws before the Trash, so the Trash gives way first when space runs short. An absent
    // figure leaves its field unset, distinct from 0.
    if (measurement.macOSBytes) {
        const std::int64_t value = std::max<std::int64_t>(*measurement.macOSBytes, 0);
        macOSBytes = std::min(remaining, value);
        approximate = approximate || value > remaining;
        remaining -= *macOSBytes;
    }
    if (trash) {
        const std::int64_t value = std::max<std::int64_t>(*trash, 0);
        trashBytes = std::min(remaining, value);
        approximate = approximate || value > remaining;
    }
    everythingElseBytes = std::max<std::int64_t>(spaceBytes, 0);
    isComplete = measurement.isComplete;
    completedAt = measurement.completedAt;
    isApproximate = approximate || includesRecordedFigures;
}

const EverythingElseGroupBreakdown* EverythingElseBreakdown::operator[](
    EverythingElseGroup group) const {
    auto found = groups.find(group);
    return found == groups.end() ? nullptr : &found->second;
}

std::int64_t EverythingElseBreakdown::measuredBytes() const {
    std::int64_t sum = 0;
    for (const auto& [group, entry] : groups) {
        sum += entry.bytes;
    }
    return sum;
}

std::int64_t EverythingElseBreakdown::systemDataBytes() const {
    // With 100 in all, 60 measured, 25 for macOS and 5 for the Trash, this gives 10.
    return std::max<std::int64_t>(
        everythingElseBytes - measuredBytes() - macOSBytes.value_or(0) - trashBytes.value_or(0), 0);
}

std::int64_t EverythingElseBreakdown::bytes(EverythingElseGroup group) const {
    switch (group) {
        case EverythingElseGroup::trash:
            return trashBytes.value_or(0);
        case EverythingElseGroup::macOS:
            return macOSBytes.value_or(0);
        case EverythingElseGroup::systemData:
            return systemDataBytes();
        default: {
            const auto* entry = (*this)[group];
            return entry == nullptr ? 0 : entry->bytes;
        }
    }
}

std::int64_t EverythingElseBreakdown::bytes(EverythingElseBucket bucket) const {
    std::int64_t sum = 0;
    // The qualifier is needed because the member map called groups hides the function.
    for (EverythingElseGroup group : vorlo::groups(bucket)) {
        sum += bytes(group);
    }
    return sum;
}

}  // namespace vorlo
