/*
 * Turns the simulator tool's JSON outputs and the downloaded assets on disk into a sorted list of
 * deletable runtimes, each with a safety text. The helper parsers produce device counts, the
 * builds Xcode chose, the device reach and the download builds, and parseRuntimeList joins them by
 * runtime identifier or build. Throughout, an empty optional means "could not be checked" and is
 * kept apart from an empty set or a zero, because the texts and the hold-back rule treat them
 * differently. The same hold-back rule is applied again when a runtime is removed.
 */
#include "core/Developer/SimulatorRuntime.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Developer/SimulatorDeviceList.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CalendarArithmetic.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/LocalizedList.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

// A key that is missing or holds no number reads as 0, so a runtime without a usable size is still
// listed.
std::int64_t integerValue(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return 0;
    }
    if (it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? 0
                   : static_cast<std::int64_t>(value);
    }
    return CheckedNumbers::int64FromDouble(it->get<double>()).value_or(0);
}

// Picks the one sentence that matters most, from the state through Xcode's own use and the
// simulators down to the date. A fact is only reached when those before it were known and did not
// settle the matter, so "No simulator uses it" is never said while the count is unknown. Each text
// ends in a space because another sentence is appended to it.
std::string usageFirstSentence(const std::string& state,
                               std::optional<SimulatorRuntime::TimePoint> lastUsedAt,
                               std::optional<int> deviceCount, std::optional<bool> isXcodeDefault,
                               SimulatorRuntime::TimePoint now) {
    if (state == "Unusable") {
        return Bundle::localizedString("Xcode can no longer use this runtime. ");
    }
    // An empty state says nothing and is passed over like "Ready". Any other word is quoted in
    // lower case, so "Deleting" reads "Xcode lists it as deleting."
    if (!state.empty() && state != "Ready") {
        return Bundle::localizedFormat("Xcode lists it as %@. ",
                                       {PathText::asciiLowercased(state)});
    }
    // Not knowing is said here rather than treated as "no", which would let the later sentences
    // make the runtime look unused.
    if (!isXcodeDefault) {
        return Bundle::localizedString(
            "Could not check whether Xcode uses it for new simulators. ");
    }
    if (*isXcodeDefault) {
        return Bundle::localizedString("Xcode creates new simulators on this runtime. ");
    }
    if (!deviceCount) {
        return Bundle::localizedString("Could not check which simulators use it. ");
    }
    if (*deviceCount == 1) {
        return Bundle::localizedString("1 simulator uses it. ");
    }
    if (*deviceCount > 1) {
        return Bundle::localizedFormat("%lld simulators use it. ", {std::to_string(*deviceCount)});
    }
    if (!lastUsedAt) {
        return Bundle::localizedString("No simulator uses it. Last use unknown. ");
    }
    // If the date cannot be computed, the cutoff becomes the distant past, so the use is told as
    // recent instead of long ago.
    const auto cutoff =
        CalendarArithmetic::addingDays(now, -30).value_or(FolderSizing::distantPast);
    if (*lastUsedAt >= cutoff) {
        return Bundle::localizedString("No simulator uses it, but it was used in the last month. ");
    }
    // The 30-day cutoff and the month count are separate measures. A use 31 days back is past the
    // cutoff, yet if its month count is 0 or missing, neither branch fits and the last sentence,
    // "over a month ago", covers it.
    const auto months = CalendarArithmetic::wholeMonths(*lastUsedAt, now);
    if (months && *months == 1) {
        return Bundle::localizedString("No simulator uses it. Last used 1 month ago. ");
    }
    if (months && *months > 1) {
        return Bundle::localizedFormat("No simulator uses it. Last used %lld months ago. ",
                                       {std::to_string(*months)});
    }
    return Bundle::localizedString("No simulator uses it. Last used over a month ago. ");
}

SafetyInfo usageSafetyInfo(const std::string& platformName, const std::string& version,
                           const std::string& state, std::int64_t sizeBytes,
                           std::optional<SimulatorRuntime::TimePoint> lastUsedAt,
                           std::optional<int> deviceCount, std::optional<bool> isXcodeDefault,
                           SimulatorRuntime::TimePoint now) {
    // The usage sentence comes first and the download size last. Platform "iOS" and version "17.2"
    // give the headline "iOS 17.2 Runtime".
    std::string explanation =
        usageFirstSentence(state, lastUsedAt, deviceCount, isXcodeDefault, now) +
        Bundle::localizedFormat("Xcode downloads it again (%@) if a simulator needs it.",
                                {formatBytes(sizeBytes)});
    return SafetyInfo{SafetyLevel::medium, platformName + " " + version + " Runtime",
                      std::move(explanation), "", std::nullopt};
}

// The non-empty "MobileAssetProperties" / "Build" text of an asset's Info.plist.
std::optional<std::string> assetBuild(const std::string& infoPlistPath) {
    const auto root = PropertyList::read(infoPlistPath);
    // The root must be an object before the key is looked up. A missing or empty build counts as
    // unreadable, which downloads() turns into a failure of the whole listing.
    if (!root || !root->is_object()) {
        return std::nullopt;
    }
    const auto properties = root->find("MobileAssetProperties");
    if (properties == root->end()) {
        return std::nullopt;
    }
    auto build = PropertyList::string(*properties, "Build");
    if (!build || build->empty()) {
        return std::nullopt;
    }
    return build;
}

// The names in a folder, sorted; nothing on an error (`missing` tells whether
// the folder was simply not there).
std::optional<std::vector<std::string>> listNames(const std::string& folder, bool& missing) {
    missing = false;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        // Only "no such file or directory" counts as missing; a folder that may not be read leaves
        // the flag false.
        missing = error == std::errc::no_such_file_or_directory;
        return std::nullopt;
    }
    std::vector<std::string> names;
    // The increment that takes an error code does not throw. On an error it moves the iterator to
    // the end, so the loop stops and the test after it discards the partial list.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) {
        return std::nullopt;
    }
    // Directory order is unspecified; sorting gives the same result on each call over the same
    // names.
    std::sort(names.begin(), names.end());
    return names;
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    // substr cuts the length to what is there, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    // The size test must come first: for a shorter text the unsigned subtraction would wrap around
    // and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string SimulatorRuntime::formattedSize() const {
    return formatBytes(sizeBytes);
}

// Builds one runtime for each usable entry and leaves out the others without reporting them.
// Output that is no JSON object gives an empty list, the same as a tool that lists nothing.
std::vector<SimulatorRuntime> SimulatorRuntime::parseRuntimeList(
    std::string_view data, const std::optional<DeviceCounts>& deviceCountsByRuntimeIdentifier,
    const std::optional<BuildSet>& xcodeRuntimeBuilds,
    const std::optional<BuildSet>& downloadBuilds, const ReachByBuild& deviceReachByBuild,
    TimePoint now) {
    std::vector<SimulatorRuntime> runtimes;
    const nlohmann::json root = BoundedJSON::parse(data).value_or(nlohmann::json());
    if (!root.is_object()) {
        return runtimes;
    }
    for (const auto& [key, value] : root.items()) {
        if (!value.is_object()) {
            continue;
        }
        const auto deletable = value.find("deletable");
        // A missing or non-boolean flag is treated as not deletable, so only an explicit true goes
        // on.
        if (deletable == value.end() || !deletable->is_boolean() || !deletable->get<bool>()) {
            continue;
        }
        const auto runtimeIdentifier = PropertyList::string(value, "runtimeIdentifier");
        const auto version = PropertyList::string(value, "version");
        const auto build = PropertyList::string(value, "build");
        // All three are needed below: the identifier finds the device count and platform name, the
        // build finds the Xcode choice and reach, and the version goes into the headline and the
        // sort.
        if (!runtimeIdentifier || !version || !build) {
            continue;
        }
        std::optional<std::string> path = PropertyList::string(value, "mountPath");
        // The keys are tried in order and the first one present is used: the mount point, then the
        // image path, then the bundle path.
        if (!path) {
            path = PropertyList::string(value, "path");
        }
        if (!path) {
            path = PropertyList::string(value, "runtimeBundlePath");
        }
        if (!path || path->empty()) {
            continue;
        }
        SimulatorRuntime runtime;
        runtime.sizeBytes = integerValue(value, "sizeBytes");
        if (const auto lastUsed = PropertyList::string(value, "lastUsedAt")) {
            runtime.lastUsedAt = ISO8601Date::parse(*lastUsed);
        }
        runtime.kind = PropertyList::string(value, "kind").value_or("");
        // removeSimulatorRuntime refuses by this same rule, so such an entry is not offered in the
        // first place.
        if (isHeldByAppleDownload(runtime.kind, build, downloadBuilds)) {
            continue;
        }
        runtime.state = PropertyList::string(value, "state").value_or("");
        runtime.platformName =
            platformNameFor(*runtimeIdentifier, PropertyList::string(value, "platformIdentifier"));
        // When the device list was read, a runtime it does not name has 0 simulators. When it was
        // not read, the count stays unset and the text says it could not be checked.
        if (deviceCountsByRuntimeIdentifier) {
            const auto count = deviceCountsByRuntimeIdentifier->find(*runtimeIdentifier);
            runtime.deviceCount =
                count == deviceCountsByRuntimeIdentifier->end() ? 0 : count->second;
        }
        // This too has three answers: unset when Xcode's choices are unknown, otherwise true or
        // false.
        std::optional<bool> isXcodeDefault;
        if (xcodeRuntimeBuilds) {
            isXcodeDefault = xcodeRuntimeBuilds->count(*build) > 0;
        }
        std::optional<DeviceReach> reach;
        if (const auto found = deviceReachByBuild.find(*build); found != deviceReachByBuild.end()) {
            reach = found->second;
        }
        // Must follow the lines that fill the platform name, state, size, last use and device
        // count, since it reads them from the runtime.
        runtime.safetyInfo =
            makeSafetyInfo(runtime.platformName, *version, runtime.state, runtime.sizeBytes,
                           runtime.lastUsedAt, runtime.deviceCount, isXcodeDefault, reach, now);
        runtime.locationURL = *path;
        // The key of the entry, not the runtimeIdentifier inside it, names this runtime;
        // removeSimulatorRuntime looks its argument up among the same keys.
        runtime.id = key;
        runtime.runtimeIdentifier = *runtimeIdentifier;
        runtime.version = *version;
        runtime.build = *build;
        runtimes.push_back(std::move(runtime));
    }
    // Platforms go in ascending order and versions within one in descending order, so iOS 18.1
    // stands before iOS 17.5. Entries equal in both keep the order of the JSON keys.
    std::stable_sort(runtimes.begin(), runtimes.end(),
                     [](const SimulatorRuntime& a, const SimulatorRuntime& b) {
                         if (a.platformName != b.platformName) {
                             return a.platformName < b.platformName;
                         }
                         return NumericTextOrder::compare(a.version, b.version) > 0;
                     });
    return runtimes;
}

std::optional<SimulatorRuntime::BuildSet> SimulatorRuntime::xcodeRuntimeBuilds(
    std::string_view matchList) {
    const nlohmann::json root = BoundedJSON::parse(matchList).value_or(nlohmann::json());
    if (!root.is_object()) {
        return std::nullopt;
    }
    BuildSet builds;
    for (const auto& [key, value] : root.items()) {
        if (!value.is_object()) {
            continue;
        }
        if (const auto chosen = PropertyList::string(value, "chosenRuntimeBuild");
            chosen && !chosen->empty()) {
            builds.insert(*chosen);
        }
    }
    // An empty set would make every runtime look unused by Xcode. Returning nothing instead keeps
    // the answer at "could not check".
    if (builds.empty()) {
        return std::nullopt;
    }
    return builds;
}

// Compares the runtimes of each platform by how many device types they support and marks the ones
// whose loss would be felt. For iOS runtimes with 2 and 40 named types, the first is marked as
// running only those 2 devices and the second as the only general one. Unreadable output gives an
// empty map, so no remark is added.
SimulatorRuntime::ReachByBuild SimulatorRuntime::deviceReachByBuild(std::string_view runtimesList) {
    struct Entry {
        std::string build;
        std::string platform;
        std::vector<std::string> deviceNames;
    };
    ReachByBuild reach;
    const nlohmann::json root = BoundedJSON::parse(runtimesList).value_or(nlohmann::json());
    if (!root.is_object()) {
        return reach;
    }
    const auto runtimes = root.find("runtimes");
    if (runtimes == root.end() || !runtimes->is_array()) {
        return reach;
    }
    std::map<std::string, std::vector<Entry>> byPlatform;
    for (const auto& object : *runtimes) {
        if (!object.is_object()) {
            continue;
        }
        const auto build = PropertyList::string(object, "buildversion");
        const auto platform = PropertyList::string(object, "platform");
        const auto types = object.find("supportedDeviceTypes");
        if (!build || !platform || types == object.end() || !types->is_array()) {
            continue;
        }
        Entry entry{*build, *platform, {}};
        for (const auto& type : *types) {
            if (type.is_object()) {
                // Types without a name are not counted, so they do not help a runtime to be broad.
                if (auto name = PropertyList::string(type, "name")) {
                    entry.deviceNames.push_back(std::move(*name));
                }
            }
        }
        byPlatform[*platform].push_back(std::move(entry));
    }
    for (const auto& [platform, entries] : byPlatform) {
        std::vector<const Entry*> narrow;
        std::vector<const Entry*> broad;
        // Up to 3 names is narrow, 4 or more is broad. The pointers refer into byPlatform, which
        // must not change while they are in use.
        for (const auto& entry : entries) {
            (entry.deviceNames.size() < 4 ? narrow : broad).push_back(&entry);
        }
        // The remark only makes sense as a contrast, so a platform whose runtimes are all narrow
        // or all broad gets none.
        if (narrow.empty() || broad.empty()) {
            continue;
        }
        for (const Entry* entry : narrow) {
            // A runtime without device names has nothing to show in the sentence. It still counted
            // as narrow above, so a lone broad runtime beside it is marked.
            if (!entry->deviceNames.empty()) {
                reach[entry->build] = DeviceReach::only(entry->deviceNames);
            }
        }
        // With two or more broad runtimes, one can stand in for another, so none is marked.
        if (broad.size() == 1) {
            reach[broad.front()->build] = DeviceReach::onlyGeneralRuntime();
        }
    }
    return reach;
}

std::optional<SimulatorRuntime::DeviceCounts> SimulatorRuntime::deviceCounts(
    std::string_view devicesList) {
    const auto list = SimulatorDeviceList::parse(devicesList);
    if (!list) {
        return std::nullopt;
    }
    // These counts include entries that could not be read as devices, so a runtime with damaged
    // entries does not appear to have no simulators.
    return list->countsByRuntime;
}

SafetyInfo SimulatorRuntime::makeSafetyInfo(
    const std::string& platformName, const std::string& version, const std::string& state,
    std::int64_t sizeBytes, std::optional<TimePoint> lastUsedAt, std::optional<int> deviceCount,
    std::optional<bool> isXcodeDefault, const std::optional<DeviceReach>& deviceReach,
    TimePoint now) {
    SafetyInfo info = usageSafetyInfo(platformName, version, state, sizeBytes, lastUsedAt,
                                      deviceCount, isXcodeDefault, now);
    if (!deviceReach) {
        return info;
    }
    // The reach sentence goes in front and the usage text built before becomes its last argument,
    // so nothing of that text is lost.
    if (deviceReach->kind == DeviceReach::Case::only) {
        info.explanation = Bundle::localizedFormat(
            "Only runs %@ simulators. %@",
            {LocalizedList::joined(deviceReach->deviceNames), info.explanation});
    } else {
        info.explanation =
            Bundle::localizedFormat("The only %@ runtime here that runs most devices. %@",
                                    {platformName, info.explanation});
    }
    return info;
}

// The platform identifier decides when it is one of the four known ones; otherwise the name is cut
// out of the runtime identifier. "com.apple.CoreSimulator.SimRuntime.iOS-17-2" gives "iOS-17-2"
// and then "iOS", and a last part "xrOS-1-0" gives "visionOS".
std::string SimulatorRuntime::platformNameFor(
    std::string_view runtimeIdentifier, const std::optional<std::string>& platformIdentifier) {
    if (platformIdentifier) {
        if (*platformIdentifier == "com.apple.platform.iphonesimulator") {
            return "iOS";
        }
        if (*platformIdentifier == "com.apple.platform.watchsimulator") {
            return "watchOS";
        }
        if (*platformIdentifier == "com.apple.platform.appletvsimulator") {
            return "tvOS";
        }
        if (*platformIdentifier == "com.apple.platform.xrsimulator") {
            return "visionOS";
        }
    }
    // The last non-empty "."-component, then its first non-empty "-"-component.
    std::string_view last;
    std::size_t start = 0;
    // The "<=" also visits an empty part after a final dot, which is skipped: "a.b." keeps "b".
    // The loop ends because start becomes size + 1 after the last part.
    while (start <= runtimeIdentifier.size()) {
        std::size_t end = runtimeIdentifier.find('.', start);
        if (end == std::string_view::npos) {
            end = runtimeIdentifier.size();
        }
        if (end > start) {
            last = runtimeIdentifier.substr(start, end - start);
        }
        start = end + 1;
    }
    // Only an identifier that is empty or made of dots gets here, and it is then used whole.
    if (last.empty()) {
        last = runtimeIdentifier;
    }
    // Starts as the whole part, so a part made only of dashes is returned as it is.
    std::string_view first = last;
    start = 0;
    while (start <= last.size()) {
        std::size_t end = last.find('-', start);
        if (end == std::string_view::npos) {
            end = last.size();
        }
        if (end > start) {
            first = last.substr(start, end - start);
            break;
        }
        start = end + 1;
    }
    if (first == "xrOS") {
        return "visionOS";
    }
    return std::string(first);
}

bool SimulatorRuntime::isLegacyImage(std::string_view kind) {
    return hasPrefix(kind, "Patchable");
}

// Decides whether an Apple download on disk keeps this runtime from being removed. A kind starting
// with "Patchable" is never held. For other kinds doubt counts as held: a missing build or
// unreadable downloads give true. With both known, only a download of the same build holds it, so
// an empty set gives false.
bool SimulatorRuntime::isHeldByAppleDownload(std::string_view kind,
                                             const std::optional<std::string>& build,
                                             const std::optional<BuildSet>& downloadBuilds) {
    if (isLegacyImage(kind)) {
        return false;
    }
    if (!build || !downloadBuilds) {
        return true;
    }
    return std::any_of(downloadBuilds->begin(), downloadBuilds->end(),
                       [&](const std::string& download) { return isSameBuild(download, *build); });
}

bool SimulatorRuntime::isSameBuild(std::string_view a, std::string_view b) {
    // Both sides are trimmed and lowercased, so "21C62" equals "21c62 ". Code that compares
    // download builds should use this and not ==.
    return PathText::asciiLowercased(trimmingWhitespaceAndNewlines(a)) ==
           PathText::asciiLowercased(trimmingWhitespaceAndNewlines(b));
}

// Collects the build and folder of each downloaded runtime asset. It is all or nothing: one
// unreadable folder or asset voids the result, because a download left out in silence could be the
// one that holds a runtime, which would then be offered for removal.
std::optional<std::vector<SimulatorRuntime::Download>> SimulatorRuntime::downloads(
    const std::string& root) {
    bool missing = false;
    const auto typeFolders = listNames(root, missing);
    if (!typeFolders) {
        // No asset folder at all is a definite answer, namely no downloads, unlike a folder that
        // cannot be read.
        if (missing) {
            return std::vector<Download>{};
        }
        return std::nullopt;
    }
    std::vector<Download> result;
    for (const auto& typeFolder : *typeFolders) {
        // Both ends of the name must fit, so asset types that have nothing to do with simulator
        // runtimes are never opened and cannot void the result.
        if (!hasPrefix(typeFolder, "com_apple_MobileAsset_") ||
            !hasSuffix(typeFolder, "SimulatorRuntime")) {
            continue;
        }
        const std::string typePath = root + "/" + typeFolder;
        const auto assets = listNames(typePath, missing);
        // The missing flag is not consulted here: a type folder that was listed a moment ago and
        // is now gone also makes the result unknown.
        if (!assets) {
            return std::nullopt;
        }
        for (const auto& asset : *assets) {
            if (fs::path(asset).extension() != ".asset") {
                continue;
            }
            const std::string assetPath = typePath + "/" + asset;
            const auto build = assetBuild(assetPath + "/Info.plist");
            if (!build) {
                return std::nullopt;
            }
            result.push_back(Download{*build, assetPath});
        }
    }
    return result;
}

std::string SimulatorRuntime::mobileAssetRoot() {
    return Locations::resolve("/System/Library/AssetsV2");
}

}  // namespace vorlo

std::size_t std::hash<vorlo::SimulatorRuntime>::operator()(
    const vorlo::SimulatorRuntime& runtime) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    std::hash<std::string> text;
    // The order of the fields counts, because each step mixes in the seed so far; two runtimes
    // with the same texts in different fields therefore normally hash differently.
    for (const auto* field : {&runtime.id, &runtime.runtimeIdentifier, &runtime.platformName,
                              &runtime.version, &runtime.build, &runtime.kind, &runtime.state}) {
        combine(text(*field));
    }
    combine(std::hash<std::int64_t>{}(runtime.sizeBytes));
    // An absent date or count adds a fixed number. If a present value hashes to the same number,
    // that is an ordinary collision.
    combine(runtime.lastUsedAt
                ? std::hash<std::int64_t>{}(runtime.lastUsedAt->time_since_epoch().count())
                : 1u);
    combine(runtime.deviceCount ? std::hash<int>{}(*runtime.deviceCount) : 2u);
    combine(text(runtime.locationURL));
    combine(std::hash<vorlo::SafetyInfo>{}(runtime.safetyInfo));
    return seed;
}
