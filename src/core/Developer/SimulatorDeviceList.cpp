/*
 * Reads the simulator tool's JSON device list into three maps and sets keyed by runtime, and
 * answers whether a UDID is in it. Damage inside a runtime does not fail the parse: the readable
 * devices are kept and the runtime is marked unreadable. Only a wrong outer shape gives no list at
 * all, so callers can tell "no devices" from "not known".
 */
#include "core/Developer/SimulatorDeviceList.hpp"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/Utilities/ISO8601Date.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo {

namespace {

SimulatorDeviceList::Device readDevice(const nlohmann::json& object) {
    SimulatorDeviceList::Device device;
    device.udid = PropertyList::string(object, "udid");
    device.name = PropertyList::string(object, "name");
    device.state = PropertyList::string(object, "state").value_or("");
    const auto available = object.find("isAvailable");
    // The type is tested first because get<bool> throws on a value of another type.
    if (available != object.end() && available->is_boolean()) {
        device.isAvailable = available->get<bool>();
    }
    if (const auto booted = PropertyList::string(object, "lastBootedAt")) {
        device.lastBootedAt = ISO8601Date::parse(*booted);
    }
    device.dataPath = PropertyList::string(object, "dataPath");
    return device;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, since std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

std::optional<SimulatorDeviceList> SimulatorDeviceList::parse(std::string_view data) {
    const nlohmann::json root = BoundedJSON::parse(data).value_or(nlohmann::json());
    if (!root.is_object()) {
        return std::nullopt;
    }
    const auto devices = root.find("devices");
    if (devices == root.end() || !devices->is_object()) {
        return std::nullopt;
    }
    SimulatorDeviceList list;
    for (const auto& [runtime, value] : devices->items()) {
        const bool isList = value.is_array();
        const std::size_t count = isList ? value.size() : 0;
        // The count is taken before entries are dropped. A list of two objects and one string
        // gives count 3, two kept devices and an unreadable mark; a value that is no list gives 0,
        // no devices and the mark.
        list.countsByRuntime[runtime] = static_cast<int>(count);
        std::vector<Device> kept;
        if (isList) {
            for (const auto& entry : value) {
                if (entry.is_object()) {
                    kept.push_back(readDevice(entry));
                }
            }
        }
        if (!isList || kept.size() < count) {
            list.unreadableRuntimes.insert(runtime);
        }
        list.devicesByRuntime[runtime] = std::move(kept);
    }
    return list;
}

bool SimulatorDeviceList::contains(std::string_view udid) const {
    for (const auto& [runtime, devices] : devicesByRuntime) {
        for (const auto& device : devices) {
            // An entry without a UDID can match nothing.
            if (device.udid && equalIgnoringCase(*device.udid, udid)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace vorlo
