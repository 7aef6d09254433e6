#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/StorageOverview/LocalSnapshot.hpp"

namespace vorlo {

// The local snapshots of the startup volume, oldest first, with the rule of
// which of them stay: the newest, and the newest of the last backup.
struct LocalSnapshots {
    LocalSnapshots() = default;
    // Sorts by date, then name (stable).
    explicit LocalSnapshots(std::vector<LocalSnapshot> all);

    std::vector<LocalSnapshot> all;

    std::size_t count() const { return all.size(); }
    std::optional<std::chrono::system_clock::time_point> newest() const;
    std::optional<std::chrono::system_clock::time_point> oldest() const;
    std::set<std::string> keptStamps() const;
    std::vector<LocalSnapshot> removable() const;
    // The newest snapshot is more than a day older than `now`.
    bool newestIsOld(std::chrono::system_clock::time_point now) const;

    friend bool operator==(const LocalSnapshots&, const LocalSnapshots&) = default;
};

}  // namespace vorlo
