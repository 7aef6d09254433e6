#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Caches/CacheItem.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/LastScan/LastScanSection.hpp"
#include "core/LastScan/LastScanSnapshot.hpp"

namespace vorlo {

// The rows restored from the last scan, as live rows kept apart from the live
// lists, section by section. The screens show them with the last-scan marker
// until a live scan stands for them.
struct LastScanRows {
    using TimePoint = std::chrono::system_clock::time_point;

    std::map<LastScanSection, TimePoint> savedAt;
    std::vector<CacheItem> cacheItems;
    std::vector<DevTool> devTools;
    std::vector<SimulatorDevice> simulatorDevices;
    std::vector<SimulatorRuntime> simulatorRuntimes;
    std::vector<ProjectGroup> projectGroups;
    std::vector<InstalledApp> installedApps;
    // The removable bytes saved with each app, by its bundle path as saved
    // (not standardized).
    std::map<std::string, std::int64_t> removableBytesByAppPath;
    std::vector<UninstallItem> orphanLeftovers;

    LastScanRows() = default;
    // The given sections of the snapshot, each row restored; rows that can no
    // longer stand for a live row are left out. The rows' texts are moved out
    // of the snapshot (pass a temporary to spare copying them).
    LastScanRows(LastScanSnapshot snapshot, const std::set<LastScanSection>& sections);

    // Whether a project group goes when its root matches, or only by its
    // artefacts.
    enum class ProjectRoots { tested, kept };
    struct Removal {
        bool changed = false;
        bool appsChanged = false;
    };
    // Removes every row location `matches` (given the location's path) and
    // the rows left with nothing, as the snapshot's removal does for saved
    // rows: a cache row keeps its other locations (rebuilt over them), a tool
    // goes when any of its paths matches, a project loses the matching
    // artefacts (and goes first when its root matches and roots are tested).
    // `savedAt` and the removable bytes stay.
    Removal removeRows(const std::function<bool(const std::string& path)>& matches,
                       ProjectRoots roots);

    // For apps only the app list counts, not the removable bytes.
    bool isEmpty(LastScanSection section) const;
    // Empties the section's list (its `savedAt` entry and the removable
    // bytes stay).
    void clear(LastScanSection section);
    // The earliest `savedAt` among the non-empty sections of `showing`.
    std::optional<TimePoint> oldestSavedAt(const std::vector<LastScanSection>& showing) const;

    friend bool operator==(const LastScanRows&, const LastScanRows&) = default;
};

}  // namespace vorlo
