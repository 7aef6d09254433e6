#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/StorageOverview/LocalSnapshot.hpp"

namespace vorlo {

class LocalSnapshotStore;

// The Time Machine local snapshots row of the Overview's system-data card:
// its count or outcome line and the one control it offers.
struct OverviewSnapshotRow {
    using TimePoint = std::chrono::system_clock::time_point;
    enum class Trailing { none, removeButton, openDiskUtility };

    // False where there is no backup tool: the row is left out.
    bool shown = true;
    std::string detail;
    Trailing trailing = Trailing::none;
    bool isRemoving = false;
    std::string removeTitle;  // "Remove", or "Removing..." while one runs
    std::vector<LocalSnapshot> removable;

    static OverviewSnapshotRow make(const LocalSnapshotStore& store, TimePoint now);
    // "today", "yesterday", else "Mar 5", by calendar day.
    static std::string dayText(TimePoint date, TimePoint now);
    // The confirmation's title for a plan of `count` snapshots.
    static std::string confirmationTitle(std::int64_t count);
    static const std::string& info();
};

}  // namespace vorlo
