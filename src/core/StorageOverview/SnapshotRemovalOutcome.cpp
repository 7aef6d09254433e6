/*
 * Judges a removal by looking for each target's stamp in the list read afterwards; without that
 * list it draws no conclusion.
 */
#include "core/StorageOverview/SnapshotRemovalOutcome.hpp"

#include <algorithm>

namespace vorlo {

SnapshotRemovalOutcome SnapshotRemovalOutcome::judge(const std::vector<LocalSnapshot>& targeted,
                                                     const std::optional<LocalSnapshots>& after,
                                                     std::optional<std::int64_t> freedBytes) {
    if (!after) {
        return unverified();
    }
    const auto left = static_cast<std::int64_t>(
        std::count_if(targeted.begin(), targeted.end(), [&](const LocalSnapshot& target) {
            return std::any_of(after->all.begin(), after->all.end(),
                               [&](const LocalSnapshot& s) { return s.stamp == target.stamp; });
        }));
    const auto total = static_cast<std::int64_t>(targeted.size());
    // An empty target list also ends here, since 0 equals 0.
    if (left == total) {
        return noneRemoved();
    }
    // With 5 targets and 2 still listed, 3 count as removed. `freedBytes` is passed on only when
    // no target is left.
    if (left > 0) {
        return someLeft(total - left, left);
    }
    return removed(total, freedBytes);
}

}  // namespace vorlo
