#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// What the simulator tool's device list ("list devices -j") holds.
struct SimulatorDeviceList {
    // One device object of the list. A key that is missing or of another
    // type reads as the default shown.
    struct Device {
        std::optional<std::string> udid;
        std::optional<std::string> name;
        std::string state;  // ""
        bool isAvailable = true;
        // Absent also when the text is no internet date-time (fractions of a
        // second included).
        std::optional<std::chrono::system_clock::time_point> lastBootedAt;
        std::optional<std::string> dataPath;

        friend bool operator==(const Device&, const Device&) = default;
    };

    // Runtime identifier -> the device objects listed under it, in list order.
    std::map<std::string, std::vector<Device>> devicesByRuntime;
    // Runtime identifier -> number of entries listed under it, readable or not.
    std::map<std::string, int> countsByRuntime;
    // Runtimes whose entry is not a list, or whose list holds a non-object.
    std::set<std::string> unreadableRuntimes;

    // Nothing when the bytes are not a JSON object holding a "devices" object.
    static std::optional<SimulatorDeviceList> parse(std::string_view data);

    // Whether some device's UDID equals `udid` ignoring case.
    bool contains(std::string_view udid) const;

    friend bool operator==(const SimulatorDeviceList&, const SimulatorDeviceList&) = default;
};

}  // namespace vorlo
