/*
 * Keeps the simulator runtimes the user has excluded in one JSON-backed dictionary keyed by image
 * ID. Lookups, listing and writes go through the single instance in `store()`, and the two JSON
 * functions define how an entry looks on disk. A runtime is recognised by its image ID or, failing
 * that, by its build. `legacyPathKey` covers exclusions held as plain folder paths in
 * `ExcludedPathsStore` instead.
 */
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/JSONPathStore.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/StrictJSON.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {

void to_json(nlohmann::json& json, const ExcludedSimulatorRuntimeEntry& entry) {
    json = nlohmann::json{{"imageID", entry.imageID},
                          {"build", entry.build},
                          {"displayName", entry.displayName},
                          {"sizeBytes", entry.sizeBytes},
                          {"dateAdded", ISO8601Date::format(entry.dateAdded)}};
}

// The key names must match those in `to_json`. `at` throws when a key is missing and `get` throws
// when the value is no string, so an incomplete entry is not filled with defaults.
void from_json(const nlohmann::json& json, ExcludedSimulatorRuntimeEntry& entry) {
    entry.sizeBytes = StrictJSON::int64Value(json.at("sizeBytes"));
    entry.imageID = json.at("imageID").get<std::string>();
    entry.build = json.at("build").get<std::string>();
    entry.displayName = json.at("displayName").get<std::string>();
    entry.dateAdded = ISO8601Date::fromJSON(json.at("dateAdded"));
}

namespace ExcludedSimulatorRuntimesStore {

namespace {

JSONPathStore<ExcludedSimulatorRuntimeEntry>& store() {
    static JSONPathStore<ExcludedSimulatorRuntimeEntry> instance(kFileName);
    return instance;
}

}  // namespace

bool isExcluded(const std::string& imageID, const std::string& build) {
    return store().read([&](const auto& entries) {
        if (entries.count(imageID) > 0) {
            return true;
        }
        // The dictionary has no index by build, so this scans the entries. It lets a runtime that
        // appears under a different image ID still count as excluded when its build matches.
        return std::any_of(entries.begin(), entries.end(), [&](const auto& item) {
            return SimulatorRuntime::isSameBuild(item.second.build, build);
        });
    });
}

bool isExcluded(const SimulatorRuntime& runtime) {
    return isExcluded(runtime.id, runtime.build);
}

std::vector<ExcludedSimulatorRuntimeEntry> allEntries() {
    auto entries = store().read([](const auto& dictionary) {
        std::vector<ExcludedSimulatorRuntimeEntry> values;
        values.reserve(dictionary.size());
        for (const auto& [key, entry] : dictionary) {
            values.push_back(entry);
        }
        return values;
    });
    // Sorts the copied values, not the dictionary. The stable sort leaves entries with equal names
    // in the dictionary's iteration order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return NumericTextOrder::compare(a.displayName, b.displayName, true) < 0;
    });
    return entries;
}

bool write(const SimulatorRuntime& runtime, std::chrono::system_clock::time_point date) {
    ExcludedSimulatorRuntimeEntry entry{runtime.id, runtime.build, runtime.safetyInfo.headline,
                                        runtime.sizeBytes, date};
    return store().update([&](auto& entries) {
        // Excluding the same image ID again replaces its entry, so the newer date, size and name
        // win and no duplicate arises.
        entries[runtime.id] = entry;
        return true;
    });
}

// Returns the text under which the path store knows this runtime: the resolved location if that is
// excluded, otherwise the first excluded path whose folder name ends in the runtime's build.
std::optional<std::string> legacyPathKey(const SimulatorRuntime& runtime) {
    if (ExcludedPathsStore::contains(runtime.locationURL)) {
        return PathContainment::resolved(runtime.locationURL);
    }
    const std::string volumes = Locations::resolve("/Library/Developer/CoreSimulator/Volumes");
    for (const auto& path : ExcludedPathsStore::allExcludedPaths()) {
        const auto slash = path.rfind('/');
        // Only direct children of `volumes` qualify, as the parent is compared as exact text.
        if (slash == std::string::npos || path.substr(0, slash) != volumes) {
            continue;
        }
        const std::string name = path.substr(slash + 1);
        // The last underscore marks the build: `iOS_21A328` is compared as `21A328`, and a name
        // with further underscores before it works the same way. A name without one is skipped.
        const auto underscore = name.rfind('_');
        if (underscore != std::string::npos &&
            SimulatorRuntime::isSameBuild(name.substr(underscore + 1), runtime.build)) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> lastWriteFailure() {
    return store().lastWriteFailure();
}

void resetForTesting() {
    store().resetForTesting();
}

}  // namespace ExcludedSimulatorRuntimesStore

}  // namespace vorlo

namespace vorlo {
namespace {
// Being a namespace-scope object, it hands over the callback during static initialization. That
// does not create the store, which `store()` builds on first use.
const ProcessCaches::Registration forgetExcludedRuntimes("the excluded simulator runtimes", [] {
    ExcludedSimulatorRuntimesStore::resetForTesting();
});
}  // namespace
}  // namespace vorlo
