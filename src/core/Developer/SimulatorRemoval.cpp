/*
 * Deletes simulator runtimes and devices through a passed-in tool runner and does not take the
 * tool's exit code as proof: success is reported only once a fresh list no longer names the
 * target. A runtime passes through fixed stages: look it up, refuse it if an Apple download holds
 * it, delete, wait for the list, wait for the download folder, then measure the space gained. A
 * device is simpler: delete, then check the list and the folder. Answers that could not be
 * obtained stay empty and are kept apart from "no".
 */
#include "core/Developer/SimulatorRemoval.hpp"

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "core/Deletion/CleanFailureReason.hpp"
#include "core/Developer/SimulatorDeviceList.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/Simctl.hpp"
#include "core/Utilities/TextLines.hpp"
#include "core/Utilities/VavezClock.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::SimulatorRemoval {

namespace {

constexpr double runtimeListTimeout = 30;
// In seconds. The timeout message below spells out the 180, so the two must change together.
constexpr double runtimeDeleteTimeout = 180;
// Also spelled out in a message, as "timed out after 120s".
constexpr double deviceDeleteTimeout = 120;
constexpr double deviceListTimeout = 30;

// The runtime list ("runtime list -j"): identifier -> entry; nothing when the
// tool failed or its output is not a JSON object.
std::optional<nlohmann::json> runtimeList(const SimctlRunner& runSimctl) {
    std::optional<ProcessRunner::Output> output =
        runSimctl({"runtime", "list", "-j"}, runtimeListTimeout);
    if (!output || output->timedOut || output->status != 0) {
        return std::nullopt;
    }
    nlohmann::json list = BoundedJSON::parse(output->stdout_).value_or(nlohmann::json());
    if (!list.is_object()) {
        return std::nullopt;
    }
    return list;
}

// Whether the device is in the tool's device list; nothing when it cannot be told.
std::optional<bool> deviceListed(const std::string& udid, const SimctlRunner& runSimctl) {
    std::optional<ProcessRunner::Output> output =
        runSimctl({"list", "devices", "--json"}, deviceListTimeout);
    if (!output || !output->succeeded()) {
        return std::nullopt;
    }
    std::optional<SimulatorDeviceList> list = SimulatorDeviceList::parse(output->stdout_);
    // An unreadable list must not become false, which the device remover would take as proof that
    // the device is gone.
    if (!list) {
        return std::nullopt;
    }
    return list->contains(udid);
}

// Tells whether a download folder outlived its runtime. Measuring can fail because the folder
// vanished meanwhile, so its existence is tested a second time: still there means kept with an
// unknown size, gone means not kept.
RuntimeDownloadAfterRemoval fateOfDownloadFolder(const std::string& folder) {
    if (!targetExists(folder)) {
        return RuntimeDownloadAfterRemoval::notKept();
    }
    if (std::optional<std::int64_t> size =
            FolderSizing::directoryByteSizeIfMeasurable(folder, false)) {
        return RuntimeDownloadAfterRemoval::kept(size);
    }
    return targetExists(folder) ? RuntimeDownloadAfterRemoval::kept(std::nullopt)
                                : RuntimeDownloadAfterRemoval::notKept();
}

}  // namespace

const Log::Logger& simulatorLog() {
    static const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "simulators"};
    return logger;
}

SimulatorRuntimeRemoval liveSimulatorRuntimeRemover(const std::string& identifier,
                                                    std::stop_token stop) {
    return removeSimulatorRuntime(identifier, Simctl::run, SimulatorRuntime::mobileAssetRoot(),
                                  VolumeCapacityReader::homeAvailableBytes, 1.0,
                                  VavezDuration::seconds(1), std::move(stop));
}

SimulatorRuntimeRemoval removeSimulatorRuntime(
    const std::string& identifier, const SimctlRunner& runSimctl, const std::string& assetsRoot,
    const VolumeCapacityReader::AvailableBytesReader& readAvailableBytes, double pollInterval,
    VavezDuration settle, std::stop_token stop, VavezDuration listWaitLimit) {
    std::optional<nlohmann::json> list = runtimeList(runSimctl);
    if (!list) {
        return SimulatorRuntimeRemoval::failed("Could not read simctl runtime list");
    }
    auto entry = list->find(identifier);
    if (entry == list->end() || !entry->is_object()) {
        return SimulatorRuntimeRemoval::failed("simctl runtime list no longer names the runtime");
    }
    std::optional<std::string> build;
    if (auto value = entry->find("build"); value != entry->end() && value->is_string()) {
        build = value->get<std::string>();
    }
    std::string kind;
    if (auto value = entry->find("kind"); value != entry->end() && value->is_string()) {
        kind = value->get<std::string>();
    }

    // Nothing here means the downloads could not be read, while an empty list means there are
    // none. The distinction is carried into downloadBuilds, because the check below holds back
    // some runtimes on the first and lets them pass on the second.
    const std::optional<std::vector<SimulatorRuntime::Download>> downloads =
        SimulatorRuntime::downloads(assetsRoot);
    std::optional<SimulatorRuntime::BuildSet> downloadBuilds;
    if (downloads) {
        downloadBuilds.emplace();
        for (const auto& download : *downloads) {
            downloadBuilds->insert(download.build);
        }
    }
    // This has to come before the delete command, so a refusal leaves the runtime untouched. The
    // message names the build only when both the build and the downloads were known; otherwise the
    // refusal rests on the failed check.
    if (SimulatorRuntime::isHeldByAppleDownload(kind, build, downloadBuilds)) {
        if (build && downloadBuilds) {
            return SimulatorRuntimeRemoval::refused(
                "older runtime mounted from Apple's download of build " + *build);
        }
        return SimulatorRuntimeRemoval::refused(
            "older runtime whose Apple download could not be checked");
    }
    std::optional<SimulatorRuntime::Download> matching;
    // A runtime of another kind with a matching download was refused above, so a match found here
    // belongs to a kind that starts with "Patchable". The first match in the sorted list is used.
    if (build && downloads) {
        for (const auto& download : *downloads) {
            if (SimulatorRuntime::isSameBuild(download.build, *build)) {
                matching = download;
                break;
            }
        }
    }

    // Read before the delete command, as the starting point for the space gained; without a reader
    // it stays empty.
    const std::optional<std::int64_t> before =
        readAvailableBytes ? readAvailableBytes() : std::nullopt;
    std::optional<ProcessRunner::Output> deleted =
        runSimctl({"runtime", "delete", identifier}, runtimeDeleteTimeout);
    if (!deleted) {
        return SimulatorRuntimeRemoval::failed("Could not launch simctl");
    }
    if (deleted->timedOut) {
        return SimulatorRuntimeRemoval::failed("simctl runtime delete timed out after 180s");
    }
    if (deleted->status != 0) {
        const std::string message(trimmingWhitespaceAndNewlines(deleted->stderrText()));
        return SimulatorRuntimeRemoval::failed(message.empty()
                                                   ? "simctl runtime delete failed (exit " +
                                                         std::to_string(deleted->status) + ")"
                                                   : message);
    }

    // Wait for the runtime to leave the list. Once the removal is cancelled
    // the tool is not started again: the waits would end at once and the
    // list would be polled back to back until the deadline.
    const VavezClock::Instant deadline = VavezClock::now() + listWaitLimit;
    bool gone = false;
    // The deadline is tested only between polls, so a poll begun just before it can still run for
    // its own 30 s timeout. A limit of zero would never poll and would end as a failure.
    while (VavezClock::now() < deadline) {
        // A list that could not be read proves nothing and leads to another poll; only a list that
        // was read and lacks the identifier ends the wait.
        if (std::optional<nlohmann::json> now = runtimeList(runSimctl);
            now && !now->contains(identifier)) {
            gone = true;
            break;
        }
        if (vavezSleep(VavezDuration::seconds(pollInterval), stop) == VavezSleepResult::cancelled) {
            return SimulatorRuntimeRemoval::failed(
                "runtime removal was cancelled before simctl confirmed it");
        }
    }
    if (!gone) {
        return SimulatorRuntimeRemoval::failed("runtime still listed after 180s");
    }

    // The runtime is already gone here, so a folder that stays does not turn the result into a
    // failure. There are at most 10 waits, about 10 s at an interval of 1. The result of the sleep
    // is ignored: after a stop request the remaining checks just run without delay.
    if (matching && targetExists(matching->folder)) {
        for (int wait = 0; wait < 10; ++wait) {
            (void)vavezSleep(VavezDuration::seconds(pollInterval), stop);
            if (!targetExists(matching->folder)) {
                break;
            }
        }
    }

    const VolumeCapacityReader::SettledGain freed =
        VolumeCapacityReader::settle(before, 10, settle, readAvailableBytes, stop);

    RuntimeDownloadAfterRemoval download = RuntimeDownloadAfterRemoval::unknown();
    // With no build or no readable downloads the fate stays unknown. With both known and no match,
    // there was no download to keep.
    if (build && downloads) {
        download = matching ? fateOfDownloadFolder(matching->folder)
                            : RuntimeDownloadAfterRemoval::notKept();
    }
    // An image of the older kind is any runtime that is not "Patchable".
    const bool isLegacyImage = kind.rfind("Patchable", 0) != 0;
    return SimulatorRuntimeRemoval::removed(freed, download, isLegacyImage);
}

SimulatorDeviceRemoval removeSimulatorDevice(
    const std::string& udid, const std::string& folder, const SimctlRunner& runSimctl,
    const std::function<bool(const std::string&)>& folderExists, double pollInterval) {
    std::optional<ProcessRunner::Output> deleted = runSimctl({"delete", udid}, deviceDeleteTimeout);
    if (!deleted) {
        return SimulatorDeviceRemoval::failed(CleanFailureReason::simulatorToolsMissing,
                                              "could not launch simctl");
    }
    // A command that exits with 0 gets four checks with three pauses between them, 3 s at an
    // interval of 1, as the list may lag behind. After a timeout or an error one check is still
    // made, because the device may be gone all the same, and that counts as removed.
    const int checks = !deleted->timedOut && deleted->status == 0 ? 4 : 1;
    for (int check = 0; check < checks; ++check) {
        if (check > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(pollInterval));
        }
        const std::optional<bool> listed = deviceListed(udid, runSimctl);
        // Both proofs are needed: a list that was read without the device, and no folder left. An
        // empty folderExists drops the folder test, and an unreadable list never confirms.
        if (listed && !*listed && !(folderExists && folderExists(folder))) {
            return SimulatorDeviceRemoval::removed();
        }
    }
    if (deleted->timedOut) {
        return SimulatorDeviceRemoval::failed(CleanFailureClassification::fromSimctl(deleted),
                                              "timed out after 120s");
    }
    // Exit 0 without that confirmation is still a failure, with no known reason to give.
    if (deleted->status == 0) {
        return SimulatorDeviceRemoval::failed(
            CleanFailureReason::unknown,
            "exit 0, but the device is still listed or its folder is still there");
    }
    const std::string message(trimmingWhitespaceAndNewlines(deleted->stderrText()));
    return SimulatorDeviceRemoval::failed(CleanFailureClassification::fromSimctl(deleted),
                                          "exit " + std::to_string(deleted->status) + ": " +
                                              (message.empty() ? "no error" : message));
}

}  // namespace vorlo::SimulatorRemoval
