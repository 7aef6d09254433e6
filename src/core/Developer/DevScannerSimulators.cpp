// Simulator devices and runtimes: the one device listing per scan, reading it
// (or, when it timed out, the devices' own property lists), sizing the
// devices, and the runtime listings with their exclusions.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Developer/DevScanner.hpp"
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Developer/SimulatorDeviceList.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/Simctl.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

constexpr double kSimulatorToolTimeout = 30;

// What the property-list road reads of one "device.plist".
struct DevicePlist {
    std::optional<std::string> name;
    std::optional<std::string> runtime;
    bool isShutdown = false;
    bool isBooted = false;
    std::optional<std::chrono::system_clock::time_point> lastBootedAt;
};

// Seconds after 2001-01-01T00:00:00Z, the property lists' reference date;
// nothing when the clock cannot hold that date.
std::optional<std::chrono::system_clock::time_point> fromReferenceDate(double seconds) {
    constexpr double referenceDate = 978307200;  // 2001-01-01T00:00:00Z
    return CheckedNumbers::timePointFromSeconds(referenceDate + seconds);
}

std::optional<double> numberValue(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        // Negative integers reach us as their 64-bit two's complement.
        return static_cast<double>(static_cast<std::int64_t>(value.get<std::uint64_t>()));
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    return std::nullopt;
}

std::optional<DevicePlist> readDevicePlist(const std::string& path) {
    const auto root = PropertyList::read(path);
    if (!root || !root->is_object()) {
        return std::nullopt;
    }
    const nlohmann::json none;
    const auto entry = [&](const char* key) -> const nlohmann::json& {
        const auto found = root->find(key);
        return found == root->end() ? none : *found;
    };
    DevicePlist device;
    const auto stateNumber = numberValue(entry("state"));
    const auto stateText = PropertyList::string(*root, "state");
    device.isShutdown = (stateNumber && *stateNumber == 1) || stateText == "Shutdown";
    device.isBooted = (stateNumber && *stateNumber == 3) || stateText == "Booted";
    device.name = PropertyList::string(*root, "name");
    device.runtime = PropertyList::string(*root, "runtime");
    const auto& booted = entry("lastBootedAt");
    if (const auto date = PropertyList::dateSeconds(booted)) {
        device.lastBootedAt = CheckedNumbers::timePointFromSeconds(*date);
    } else if (const auto number = numberValue(booted)) {
        device.lastBootedAt = fromReferenceDate(*number);
    }
    return device;
}

// The visible entries of a folder that are folders themselves (links not
// followed), in name order; none when it cannot be listed.
std::vector<std::string> visibleSubfolders(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return names;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.empty() || name.front() == '.' || !it->is_directory(typeError) ||
            it->is_symlink(typeError)) {
            continue;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

SimulatorDevice makeDevice(const UUID& id, const std::string& name, const std::string& runtime,
                           bool isAvailable, std::optional<SimulatorDevice::TimePoint> lastBootedAt,
                           const std::string& folder, bool isShutdown, bool isBooted) {
    SafetyInfo safety =
        isShutdown ? SimulatorDevice::makeSafetyInfo(isAvailable, lastBootedAt, name, runtime)
                   : SimulatorDevice::runningSafetyInfo(name, runtime, isBooted);
    return SimulatorDevice{id,           name,   runtime, isAvailable,      lastBootedAt,
                           std::nullopt, folder, false,   std::move(safety)};
}

FolderSizing::Sizes measure(const std::vector<SimulatorDevice>& devices) {
    std::vector<std::string> folders;
    folders.reserve(devices.size());
    for (const auto& device : devices) {
        folders.push_back(device.folderURL);
    }
    return FolderSizing::directorySizes(folders, FolderSizing::Split::fine, false);
}

std::int64_t sizeOf(const FolderSizing::Sizes& sizes, const SimulatorDevice& device) {
    const auto found = sizes.find(PathContainment::standardized(device.folderURL));
    return found == sizes.end() ? 0 : found->second;
}

}  // namespace

DevScanner::DeviceListingOnce::DeviceListingOnce(Run run) : run_(std::move(run)) {}

std::shared_ptr<DevScanner::DeviceListingOnce> DevScanner::DeviceListingOnce::live() {
    return std::make_shared<DeviceListingOnce>([] {
        return Simctl::run({"list", "devices", "-j"}, kSimulatorToolTimeout);
    });
}

std::optional<ProcessRunner::Output> DevScanner::DeviceListingOnce::output() {
    std::unique_lock guard(lock_);
    if (started_) {
        listed_.wait(guard, [this] { return listing_.has_value(); });
        return *listing_;
    }
    started_ = true;
    guard.unlock();
    std::optional<ProcessRunner::Output> output;
    try {
        output = run_();
    } catch (...) {
        // No listing: the askers see a tool that could not run.
    }
    guard.lock();
    listing_.emplace(std::move(output));
    listed_.notify_all();
    return *listing_;
}

std::string DevScanner::runtimeVersionLabel(const std::string& identifier) {
    if (identifier.empty()) {
        return Bundle::localizedString("Unknown runtime");
    }
    auto replaced = [](std::string text, char from, char to) {
        std::replace(text.begin(), text.end(), from, to);
        return text;
    };
    const std::string marker = "SimRuntime.";
    const auto at = identifier.find(marker);
    if (at == std::string::npos) {
        return replaced(identifier, '-', ' ');
    }
    const std::string rest = identifier.substr(at + marker.size());
    // Split at the first "-", empty pieces dropped.
    std::vector<std::string> pieces;
    const auto dash = rest.find('-');
    if (dash == std::string::npos) {
        pieces.push_back(rest);
    } else {
        pieces.push_back(rest.substr(0, dash));
        pieces.push_back(rest.substr(dash + 1));
    }
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    if (pieces.size() == 2) {
        return pieces[0] + " " + replaced(pieces[1], '-', '.');
    }
    return replaced(rest, '-', '.');
}

std::string DevScanner::devicesRoot(const std::string& home) {
    return PathContainment::standardized(home + "/Library/Developer/CoreSimulator/Devices");
}

std::vector<SimulatorDevice> DevScanner::dedupeSimulators(
    const std::vector<SimulatorDevice>& devices) {
    std::vector<SimulatorDevice> kept;
    std::set<UUID> seen;
    for (const auto& device : devices) {
        if (seen.insert(device.id).second) {
            kept.push_back(device);
        }
    }
    return kept;
}

std::optional<DevScanner::SimulatorListing> DevScanner::parseSimulatorList(
    std::string_view data, const std::string& devicesRoot) {
    const auto list = SimulatorDeviceList::parse(data);
    if (!list) {
        return std::nullopt;
    }
    std::string prefix = PathContainment::standardized(devicesRoot);
    if (prefix.empty() || prefix.back() != '/') {
        prefix += "/";
    }
    SimulatorListing listing;
    for (const auto& [runtime, devices] : list->devicesByRuntime) {
        if (list->unreadableRuntimes.count(runtime) > 0) {
            continue;
        }
        const std::string label = runtimeVersionLabel(runtime);
        for (const auto& device : devices) {
            if (!device.udid) {
                continue;
            }
            const auto id = UUID::fromString(*device.udid);
            if (!id) {
                continue;
            }
            const bool isShutdown = device.state == "Shutdown";
            const std::string name =
                device.name ? *device.name : Bundle::localizedString("Simulator");
            std::string folder;
            if (device.dataPath) {
                folder = PathContainment::standardized(*device.dataPath + "/..");
            } else {
                folder = PathContainment::standardized(devicesRoot + "/" + *device.udid);
            }
            if (folder.compare(0, prefix.size(), prefix) != 0 || !targetExists(folder)) {
                continue;
            }
            auto found = makeDevice(*id, name, label, device.isAvailable, device.lastBootedAt,
                                    folder, isShutdown, device.state == "Booted");
            (isShutdown ? listing.shutdown : listing.running).push_back(std::move(found));
        }
    }
    listing.shutdown = dedupeSimulators(listing.shutdown);
    listing.running = dedupeSimulators(listing.running);
    return listing;
}

DevScanner::SimulatorListing DevScanner::loadSimulatorsFromPlistFiles(
    const std::string& devicesRoot) {
    const std::string root = PathContainment::standardized(devicesRoot);
    std::vector<std::string> candidates;
    for (const auto& name : visibleSubfolders(root)) {
        if (name == "unavailable") {
            for (const auto& child : visibleSubfolders(root + "/unavailable")) {
                candidates.push_back(root + "/unavailable/" + child);
            }
        } else if (UUID::fromString(name)) {
            candidates.push_back(root + "/" + name);
        }
    }
    SimulatorListing listing;
    for (const auto& folder : candidates) {
        const auto id = UUID::fromString(folder.substr(folder.rfind('/') + 1));
        if (!id) {
            continue;
        }
        const auto plist = readDevicePlist(folder + "/device.plist");
        if (!plist) {
            continue;
        }
        const std::string name = plist->name ? *plist->name : Bundle::localizedString("Simulator");
        std::string label = runtimeVersionLabel(plist->runtime.value_or(""));
        if (label.empty()) {
            label = Bundle::localizedString("Unknown runtime");
        }
        const bool available = folder.find("/Devices/unavailable/") == std::string::npos;
        auto device = makeDevice(*id, name, label, available, plist->lastBootedAt, folder,
                                 plist->isShutdown, plist->isBooted);
        (plist->isShutdown ? listing.shutdown : listing.running).push_back(std::move(device));
    }
    listing.shutdown = dedupeSimulators(listing.shutdown);
    listing.running = dedupeSimulators(listing.running);
    return listing;
}

DevScanner::SimulatorListing DevScanner::simulatorListing(
    const std::optional<ProcessRunner::Output>& output, const std::string& devicesRoot) {
    if (!output) {
        return {};
    }
    if (output->timedOut) {
        return loadSimulatorsFromPlistFiles(devicesRoot);
    }
    if (output->status != 0) {
        return {};
    }
    return parseSimulatorList(output->stdout_, devicesRoot).value_or(SimulatorListing{});
}

DevScanner::SimulatorListing DevScanner::discoverSimulatorsWithoutSizes(
    ScanAccess access, DeviceListingOnce& deviceListing) {
    const std::string home = PathContainment::standardized(StandardFolders::home());
    const std::string root = devicesRoot(home);
    if (!ProtectedLocations::isReadable(root, access, home) || !targetExists(root)) {
        return {};
    }
    SimulatorListing listing = simulatorListing(deviceListing.output(), root);
    auto dropExcluded = [](std::vector<SimulatorDevice>& devices) {
        devices.erase(std::remove_if(devices.begin(), devices.end(),
                                     [](const SimulatorDevice& device) {
                                         return ExcludedPathsStore::isExcluded(device.folderURL);
                                     }),
                      devices.end());
    };
    dropExcluded(listing.shutdown);
    dropExcluded(listing.running);
    return listing;
}

void DevScanner::runSimulatorSizeJobs(const std::vector<SimulatorDevice>& devices,
                                      DeveloperScanContinuation& continuation,
                                      std::stop_token stop) {
    if (devices.empty()) {
        return;
    }
    const FolderSizing::Sizes sizes = measure(devices);
    for (const auto& device : devices) {
        if (stop.stop_requested()) {
            return;
        }
        continuation.yield(
            DeveloperScanEvents::SimulatorSizeResolved{device.id, sizeOf(sizes, device)});
    }
}

std::vector<SimulatorDevice> DevScanner::sized(const std::vector<SimulatorDevice>& devices) {
    if (devices.empty()) {
        return {};
    }
    const FolderSizing::Sizes sizes = measure(devices);
    std::vector<SimulatorDevice> result = devices;
    for (auto& device : result) {
        device.sizeOnDisk = sizeOf(sizes, device);
    }
    return result;
}

namespace {

bool succeeded(const std::optional<ProcessRunner::Output>& output) {
    return output && output->succeeded();
}

// Whether the runtime stays in the result, migrating an exclusion made by
// path into the runtimes' own list on the way.
bool survivesExclusions(const SimulatorRuntime& runtime) {
    if (ExcludedSimulatorRuntimesStore::isExcluded(runtime)) {
        return false;
    }
    if (const auto legacy = ExcludedSimulatorRuntimesStore::legacyPathKey(runtime)) {
        if (ExcludedSimulatorRuntimesStore::write(runtime, std::chrono::system_clock::now())) {
            ExcludedPathsStore::remove(*legacy);
        }
        return false;
    }
    return !ExcludedPathsStore::isExcluded(runtime.locationURL);
}

}  // namespace

std::vector<SimulatorRuntime> DevScanner::discoverSimulatorRuntimes(
    TimePoint now, bool coreSimulatorPresent, DeviceListingOnce& deviceListing) {
    if (!coreSimulatorPresent) {
        return {};
    }
    const auto runtimeList = Simctl::run({"runtime", "list", "-j"}, kSimulatorToolTimeout);
    if (!succeeded(runtimeList)) {
        return {};
    }
    std::optional<SimulatorRuntime::DeviceCounts> counts;
    if (const auto devices = deviceListing.output(); succeeded(devices)) {
        counts = SimulatorRuntime::deviceCounts(devices->stdout_);
    }
    std::optional<SimulatorRuntime::BuildSet> xcodeBuilds;
    if (const auto match = Simctl::run({"runtime", "match", "list", "-j"}, kSimulatorToolTimeout);
        succeeded(match)) {
        xcodeBuilds = SimulatorRuntime::xcodeRuntimeBuilds(match->stdout_);
    }
    if (!xcodeBuilds && Simctl::launcher() == Simctl::Launcher::coreSimulator) {
        // Without a usable Xcode no runtime is Xcode's default.
        xcodeBuilds = SimulatorRuntime::BuildSet{};
    }
    SimulatorRuntime::ReachByBuild reach;
    if (const auto runtimes = Simctl::run({"list", "runtimes", "-j"}, kSimulatorToolTimeout);
        succeeded(runtimes)) {
        reach = SimulatorRuntime::deviceReachByBuild(runtimes->stdout_);
    }
    std::optional<SimulatorRuntime::BuildSet> downloadBuilds;
    if (const auto downloads = SimulatorRuntime::downloads(SimulatorRuntime::mobileAssetRoot())) {
        downloadBuilds.emplace();
        for (const auto& download : *downloads) {
            downloadBuilds->insert(download.build);
        }
    }
    std::vector<SimulatorRuntime> result;
    for (auto& runtime : SimulatorRuntime::parseRuntimeList(
             runtimeList->stdout_, counts, xcodeBuilds, downloadBuilds, reach, now)) {
        if (canSurfaceInScanResults(runtime.safetyInfo.level) && survivesExclusions(runtime)) {
            result.push_back(std::move(runtime));
        }
    }
    return result;
}

}  // namespace vorlo
