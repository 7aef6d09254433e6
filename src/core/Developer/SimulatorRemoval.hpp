#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Deletion/SimulatorDeviceRemoval.hpp"
#include "core/Deletion/SimulatorRuntimeRemoval.hpp"
#include "core/Deletion/VolumeCapacityReader.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/Log/Log.hpp"

// The simulator removers: runtimes and devices are deleted by the simulator
// tool, then confirmed from its lists and the disk.
namespace vorlo::SimulatorRemoval {

using SimctlRunner = std::function<std::optional<ProcessRunner::Output>(
    const std::vector<std::string>& arguments, double timeout)>;

// The structured log of simulator removals.
const Log::Logger& simulatorLog();

// Deletes one runtime with the simulator tool and waits until the tool's
// list no longer names it. A stop request ends the waits; once stopped, the
// remover does not poll the tool again.
SimulatorRuntimeRemoval removeSimulatorRuntime(
    const std::string& identifier, const SimctlRunner& runSimctl, const std::string& assetsRoot,
    const VolumeCapacityReader::AvailableBytesReader& readAvailableBytes, double pollInterval,
    VavezDuration settle, std::stop_token stop = {},
    VavezDuration listWaitLimit = VavezDuration::seconds(180));
// The live runtime remover: Apple's downloads looked for in the system's
// asset folder, polls every 1 s, free space settled 1 s apart.
SimulatorRuntimeRemoval liveSimulatorRuntimeRemover(const std::string& identifier,
                                                    std::stop_token stop);
// Deletes one device with the simulator tool and checks the device list
// and its folder. Blocks its thread while it waits.
SimulatorDeviceRemoval removeSimulatorDevice(
    const std::string& udid, const std::string& folder, const SimctlRunner& runSimctl,
    const std::function<bool(const std::string&)>& folderExists, double pollInterval);

}  // namespace vorlo::SimulatorRemoval
