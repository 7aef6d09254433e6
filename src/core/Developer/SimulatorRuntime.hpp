#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// One installed simulator runtime image as the Developer Tools screen lists
// it, and the rules that read the simulator tool's runtime listings, judge a
// runtime and tell whether the system holds it through an asset download.
// Every rule is a pure function of its arguments (the reads of `downloads`
// aside).
struct SimulatorRuntime {
    using TimePoint = std::chrono::system_clock::time_point;

    // The image identifier: the key of its object in the runtime list.
    std::string id;
    // E.g. "com.apple.CoreSimulator.SimRuntime.iOS-17-2".
    std::string runtimeIdentifier;
    // "iOS", "watchOS", "tvOS", "visionOS" or a name taken from the identifier.
    std::string platformName;
    std::string version;
    std::string build;
    // The tool's kind of image; empty when it gave none.
    std::string kind;
    // "Ready", "Unusable", another word, or empty.
    std::string state;
    std::int64_t sizeBytes = 0;
    std::optional<TimePoint> lastUsedAt;
    // Absent when the device list could not be read.
    std::optional<int> deviceCount;
    // Where the image is mounted.
    std::string locationURL;
    // The usage verdict (always `medium`).
    SafetyInfo safetyInfo;

    std::string formattedSize() const;

    friend bool operator==(const SimulatorRuntime&, const SimulatorRuntime&) = default;

    // One system asset download of a runtime.
    struct Download {
        std::string build;   // never empty
        std::string folder;  // the ".asset" folder
        friend bool operator==(const Download&, const Download&) = default;
    };

    // What one runtime build can run next to the other runtimes of its platform.
    struct DeviceReach {
        enum class Case {
            // Only the device types in `deviceNames` (never empty).
            only,
            // The one runtime of its platform that runs most devices.
            onlyGeneralRuntime,
        };
        Case kind = Case::onlyGeneralRuntime;
        std::vector<std::string> deviceNames;

        static DeviceReach only(std::vector<std::string> names) {
            return {Case::only, std::move(names)};
        }
        static DeviceReach onlyGeneralRuntime() { return {Case::onlyGeneralRuntime, {}}; }
        friend bool operator==(const DeviceReach&, const DeviceReach&) = default;
    };

    using DeviceCounts = std::map<std::string, int>;
    using BuildSet = std::set<std::string>;
    using ReachByBuild = std::map<std::string, DeviceReach>;

    // The deletable runtimes of "runtime list -j", judged and sorted (platform
    // name ascending, newest version first). Unreadable input gives none.
    static std::vector<SimulatorRuntime> parseRuntimeList(
        std::string_view data, const std::optional<DeviceCounts>& deviceCountsByRuntimeIdentifier,
        const std::optional<BuildSet>& xcodeRuntimeBuilds,
        const std::optional<BuildSet>& downloadBuilds, const ReachByBuild& deviceReachByBuild,
        TimePoint now);

    // The builds Xcode chose, from "runtime match list -j"; nothing when the
    // JSON is unreadable or names none.
    static std::optional<BuildSet> xcodeRuntimeBuilds(std::string_view matchList);

    // From "list runtimes -j": per build, which devices it alone runs.
    static ReachByBuild deviceReachByBuild(std::string_view runtimesList);

    // Runtime identifier -> number of devices, from "list devices -j";
    // nothing when that list cannot be read.
    static std::optional<DeviceCounts> deviceCounts(std::string_view devicesList);

    // The usage verdict with the note on which devices the build can run.
    // Absent `isXcodeDefault` / `deviceCount`: the fact could not be checked.
    static SafetyInfo makeSafetyInfo(const std::string& platformName, const std::string& version,
                                     const std::string& state, std::int64_t sizeBytes,
                                     std::optional<TimePoint> lastUsedAt,
                                     std::optional<int> deviceCount,
                                     std::optional<bool> isXcodeDefault,
                                     const std::optional<DeviceReach>& deviceReach, TimePoint now);

    // The display platform of a runtime identifier, or of the platform
    // identifier when it is one of the four known simulator platforms.
    static std::string platformNameFor(std::string_view runtimeIdentifier,
                                       const std::optional<std::string>& platformIdentifier);

    // The kind begins with "Patchable".
    static bool isLegacyImage(std::string_view kind);
    // False for a legacy image; otherwise true when nothing could be checked
    // (no build or no download list) or a download has the same build.
    static bool isHeldByAppleDownload(std::string_view kind,
                                      const std::optional<std::string>& build,
                                      const std::optional<BuildSet>& downloadBuilds);
    // Trimmed of white space and line breaks, compared ignoring case.
    static bool isSameBuild(std::string_view a, std::string_view b);

    // The runtime asset downloads below `root`: empty when `root` does not
    // exist; nothing when anything could not be read (then every runtime
    // counts as held).
    static std::optional<std::vector<Download>> downloads(const std::string& root);
    // "/System/Library/AssetsV2", resolved for this machine.
    static std::string mobileAssetRoot();
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::SimulatorRuntime> {
    std::size_t operator()(const vorlo::SimulatorRuntime& runtime) const noexcept;
};
