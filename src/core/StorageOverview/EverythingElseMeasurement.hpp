#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Safety/ScanAccess.hpp"
#include "core/StorageOverview/EverythingElseMeasureEvent.hpp"

namespace vorlo {

// The events of one everything-else walk folded into one state: the plan,
// the results, what was skipped or locked, progress per root and overall.
// It only accumulates; a newer result for a root replaces the older one.
struct EverythingElseMeasurement {
    explicit EverythingElseMeasurement(ScanAccess access);

    ScanAccess access;
    std::vector<EverythingElseMeasureRoot> plannedRoots;
    std::vector<EverythingElseMeasuredRoot> measuredRoots;
    std::vector<EverythingElseMeasureRoot> lockedRoots;
    std::vector<EverythingElseMeasureRoot> skippedRoots;
    std::map<EverythingElseMeasureRoot, double> rootProgress;
    std::optional<std::int64_t> macOSBytes;
    // Keyed by install path.
    std::map<std::string, SteamGame> steamGames;
    std::map<std::string, std::string> commandLineTools;
    bool isComplete = false;
    std::optional<std::chrono::system_clock::time_point> completedAt;

    void apply(const EverythingElseMeasureEvent& event);

    std::vector<EverythingElseGroup> plannedGroups() const;
    bool hasFinished(EverythingElseGroup group) const;
    bool isLocked(EverythingElseGroup group) const;
    std::int64_t finishedRootCount() const;
    std::int64_t finishedGroupCount() const;
    std::optional<EverythingElseMeasureRoot> currentRoot() const;
    double walkFraction() const;
    // How far the shown progress may run ahead while the current root is sized.
    double walkCeiling() const;

    friend bool operator==(const EverythingElseMeasurement&,
                           const EverythingElseMeasurement&) = default;

  private:
    bool isDone(const EverythingElseMeasureRoot& root) const;
};

}  // namespace vorlo
