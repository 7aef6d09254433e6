#include "core/LastScan/LastScanSnapshot.hpp"

#include <nlohmann/json.hpp>

#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/StrictJSON.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

using nlohmann::json;

namespace {

template <class Row>
void putSection(json& object, LastScanSection key,
                const std::optional<LastScanSnapshot::Section<Row>>& section) {
    if (section) {
        object[std::string(rawValue(key))] = {{"savedAt", section->savedAt},
                                              {"rows", section->rows}};
    }
}

template <class Row>
std::optional<LastScanSnapshot::Section<Row>> section(const json& object, LastScanSection key) {
    const json* value = StrictJSON::optionalMember(object, std::string(rawValue(key)).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    LastScanSnapshot::Section<Row> result;
    result.savedAt = LastScanCoding::requiredDate(*value, "savedAt");
    result.rows = LastScanCoding::requiredArray(*value, "rows",
                                                [](const json& row) { return row.get<Row>(); });
    return result;
}

}  // namespace

LastScanSnapshot::LastScanSnapshot(std::string appBuild) : appBuild(std::move(appBuild)) {}

std::string LastScanSnapshot::currentAppBuild() {
    return Bundle::infoValue("CFBundleVersion").value_or("unknown");
}

void LastScanSnapshot::copy(LastScanSection section, const LastScanSnapshot& other) {
    switch (section) {
        case LastScanSection::appCaches:
            appCaches = other.appCaches;
            break;
        case LastScanSection::devTools:
            devTools = other.devTools;
            break;
        case LastScanSection::simulators:
            simulators = other.simulators;
            break;
        case LastScanSection::runtimes:
            runtimes = other.runtimes;
            break;
        case LastScanSection::projects:
            projects = other.projects;
            break;
        case LastScanSection::apps:
            apps = other.apps;
            break;
        case LastScanSection::leftovers:
            leftovers = other.leftovers;
            break;
    }
}

bool LastScanSnapshot::isWritable(const std::string& path, const std::string& home) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    return !ProtectedLocations::contains(path, home) &&
           ProtectedLocations::isReadable(path, ScanAccess::limited, home);
}

std::optional<std::string> LastScanSnapshot::encoded() const {
    json object = json::object();
    object["version"] = version;
    object["appBuild"] = appBuild;
    putSection(object, LastScanSection::appCaches, appCaches);
    putSection(object, LastScanSection::devTools, devTools);
    putSection(object, LastScanSection::simulators, simulators);
    putSection(object, LastScanSection::runtimes, runtimes);
    putSection(object, LastScanSection::projects, projects);
    putSection(object, LastScanSection::apps, apps);
    putSection(object, LastScanSection::leftovers, leftovers);
    try {
        return object.dump();
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<LastScanSnapshot> LastScanSnapshot::decoded(std::string_view text) {
    std::optional<json> object = BoundedJSON::parse(text);
    if (!object || !object->is_object()) {
        return std::nullopt;
    }
    try {
        LastScanSnapshot snapshot(LastScanCoding::requiredString(*object, "appBuild"));
        snapshot.version = LastScanCoding::requiredInt(*object, "version");
        snapshot.appCaches = section<SavedCacheItem>(*object, LastScanSection::appCaches);
        snapshot.devTools = section<SavedDevTool>(*object, LastScanSection::devTools);
        snapshot.simulators = section<SavedSimulatorDevice>(*object, LastScanSection::simulators);
        snapshot.runtimes = section<SavedSimulatorRuntime>(*object, LastScanSection::runtimes);
        snapshot.projects = section<SavedProjectGroup>(*object, LastScanSection::projects);
        snapshot.apps = section<SavedInstalledApp>(*object, LastScanSection::apps);
        snapshot.leftovers = section<SavedLeftover>(*object, LastScanSection::leftovers);
        return snapshot;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

}  // namespace vorlo
