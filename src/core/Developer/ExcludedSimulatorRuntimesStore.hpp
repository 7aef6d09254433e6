#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Developer/SimulatorRuntime.hpp"

namespace vorlo {

// One simulator runtime the user excluded from scans.
struct ExcludedSimulatorRuntimeEntry {
    std::string imageID;
    std::string build;
    // The runtime's headline when it was excluded ("iOS 17.2 Runtime").
    std::string displayName;
    std::int64_t sizeBytes = 0;
    std::chrono::system_clock::time_point dateAdded;

    friend bool operator==(const ExcludedSimulatorRuntimeEntry&,
                           const ExcludedSimulatorRuntimeEntry&) = default;
};

// JSON members "imageID", "build", "displayName", "sizeBytes" (integer) and
// "dateAdded" (ISO 8601, whole seconds, "Z"), all required; decoding anything
// else throws nlohmann::json::exception, so that entry is left out.
void to_json(nlohmann::json& json, const ExcludedSimulatorRuntimeEntry& entry);
void from_json(const nlohmann::json& json, ExcludedSimulatorRuntimeEntry& entry);

// The simulator runtimes excluded from scans, kept in
// "excluded_simulator_runtimes.json" in the data folder and keyed by image
// identifier. A runtime is excluded by its image identifier or by the same
// build, so an image downloaded again under a new identifier stays excluded.
// Entries that do not decode are left out of what is read and the file is
// moved aside before it is next written, so one bad entry never costs the
// others. Every operation takes the store's lock; any thread may call.
namespace ExcludedSimulatorRuntimesStore {

inline constexpr const char* kFileName = "excluded_simulator_runtimes.json";

bool isExcluded(const std::string& imageID, const std::string& build);
bool isExcluded(const SimulatorRuntime& runtime);
// Sorted by display name in the Finder's order (any case, numbers by value).
std::vector<ExcludedSimulatorRuntimeEntry> allEntries();
// Adds or replaces the runtime's entry; false when the file could not be
// written (the exclusion still holds until the program ends).
bool write(const SimulatorRuntime& runtime, std::chrono::system_clock::time_point date);

// An exclusion the user made by path before runtimes had a list of their own:
// the runtime's canonical location when it is itself an excluded path, else
// an excluded mount folder named for the platform and the runtime's build.
std::optional<std::string> legacyPathKey(const SimulatorRuntime& runtime);

// Why the last change could not be saved (a text naming the file); nothing
// once a change was saved.
std::optional<std::string> lastWriteFailure();

// Forgets what was read, so the next call reads the file again.
void resetForTesting();

}  // namespace ExcludedSimulatorRuntimesStore

}  // namespace vorlo
