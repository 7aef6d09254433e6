#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Caches/CacheLocation.hpp"
#include "core/Safety/ReinstallSafetyStatus.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Scanning/GitWorktreeStatus.hpp"
#include "core/Store/SimulatorRuntimeHandle.hpp"

namespace vorlo {

// One file or folder a clean is about to remove, as the confirmation sheet
// shows it and as the deleter needs it. Its identity is its path as stored.
struct DeletionCandidate {
    // The sheet's main line; also the name handed to the deleter.
    std::string title;
    std::string path;
    // Expected size: summed for progress, handed to the deleter.
    std::int64_t sizeBytes = 0;
    SafetyInfo safetyInfo;
    std::optional<std::string> reinstallCommand;
    std::optional<std::string> subtitle;
    ReinstallSafetyStatus reinstallSafety = ReinstallSafetyStatus::notApplicable;
    GitWorktreeStatus gitStatus = GitWorktreeStatus::unknown;
    // Set only for simulator runtimes.
    std::optional<SimulatorRuntimeHandle> simulatorRuntime;

    const std::string& id() const { return path; }
    // The item lacks the lockfile that would bring it back.
    bool needsReinstallFriction() const {
        return reinstallSafety == ReinstallSafetyStatus::missingLockfile;
    }
    // The item sits in a repository with changes not committed yet.
    bool needsUncommittedGitFriction() const { return gitStatus == GitWorktreeStatus::dirty; }
    // "Not Sure": asks for a second confirmation.
    bool isHighRisk() const { return safetyInfo.level == SafetyLevel::unknown; }

    // One candidate per folder of an App Caches row, in folder order.
    static std::vector<DeletionCandidate> deletionCandidates(const CacheItem& item);
    // The second line of one folder: what lies below the app's folder in
    // "Library/Application Support", else the folder's name.
    static std::string cacheLocationLabel(const CacheLocation& location);

    friend bool operator==(const DeletionCandidate&, const DeletionCandidate&) = default;
};

// The candidates' standardized paths without repeats, in first-seen order.
std::vector<std::string> uniqueStandardizedPaths(const std::vector<DeletionCandidate>& candidates);

// The first candidate of each standardized path, in order: one folder reached
// through two rows or two spellings is cleaned and counted once.
std::vector<DeletionCandidate> firstCandidatePerStandardizedPath(
    std::vector<DeletionCandidate> candidates);

}  // namespace vorlo
