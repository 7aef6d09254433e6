/*
 * Sorts the list once, on construction, and answers the other questions from its order: the front
 * is the oldest snapshot, the back the newest. `removable` is the complement of `keptStamps`, so
 * the two cannot disagree. `all` is a public field, so code that changes it must keep the date
 * order or these answers go wrong.
 */
#include "core/StorageOverview/LocalSnapshots.hpp"

#include <algorithm>

namespace vorlo {

LocalSnapshots::LocalSnapshots(std::vector<LocalSnapshot> snapshots) : all(std::move(snapshots)) {
    std::stable_sort(all.begin(), all.end(), [](const LocalSnapshot& a, const LocalSnapshot& b) {
        return a.date != b.date ? a.date < b.date : a.name < b.name;
    });
}

std::optional<std::chrono::system_clock::time_point> LocalSnapshots::newest() const {
    return all.empty() ? std::nullopt : std::optional(all.back().date);
}

std::optional<std::chrono::system_clock::time_point> LocalSnapshots::oldest() const {
    return all.empty() ? std::nullopt : std::optional(all.front().date);
}

std::set<std::string> LocalSnapshots::keptStamps() const {
    std::set<std::string> kept;
    if (all.empty()) {
        return kept;
    }
    kept.insert(all.back().stamp);
    // Walks from the newest back and stops at the first hit. When the newest snapshot is itself
    // from the last backup, the set holds one stamp, not two.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->isFromLastBackup()) {
            kept.insert(it->stamp);
            break;
        }
    }
    return kept;
}

std::vector<LocalSnapshot> LocalSnapshots::removable() const {
    const auto kept = keptStamps();
    std::vector<LocalSnapshot> result;
    for (const auto& snapshot : all) {
        if (kept.count(snapshot.stamp) == 0) {
            result.push_back(snapshot);
        }
    }
    return result;
}

bool LocalSnapshots::newestIsOld(std::chrono::system_clock::time_point now) const {
    // An age of exactly 86,400 seconds is not old yet.
    return !all.empty() && now - all.back().date > std::chrono::seconds(86'400);
}

}  // namespace vorlo
