#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/StorageOverview/LocalSnapshot.hpp"
#include "core/StorageOverview/LocalSnapshots.hpp"

namespace vorlo {

// The verdict of one removal of local snapshots, judged by the list read
// after the deletion.
struct SnapshotRemovalOutcome {
    enum class Kind { removed, someLeft, noneRemoved, unverified };
    Kind kind = Kind::unverified;
    // removed: the number of targets; someLeft: how many went.
    std::int64_t count = 0;
    // someLeft: how many are still listed.
    std::int64_t left = 0;
    // removed: the settled gain in free space, when one was measured.
    std::optional<std::int64_t> freedBytes;

    static SnapshotRemovalOutcome removed(std::int64_t count, std::optional<std::int64_t> freed) {
        return {Kind::removed, count, 0, freed};
    }
    static SnapshotRemovalOutcome someLeft(std::int64_t removed, std::int64_t left) {
        return {Kind::someLeft, removed, left, std::nullopt};
    }
    static SnapshotRemovalOutcome noneRemoved() { return {Kind::noneRemoved, 0, 0, std::nullopt}; }
    static SnapshotRemovalOutcome unverified() { return {Kind::unverified, 0, 0, std::nullopt}; }

    static SnapshotRemovalOutcome judge(const std::vector<LocalSnapshot>& targeted,
                                        const std::optional<LocalSnapshots>& after,
                                        std::optional<std::int64_t> freedBytes);

    friend bool operator==(const SnapshotRemovalOutcome&, const SnapshotRemovalOutcome&) = default;
};

}  // namespace vorlo
