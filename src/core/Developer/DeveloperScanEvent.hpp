#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Scanning/ScanStream.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The one event type of the two developer streams: the developer scan sends
// every case but `ProjectGroupFound`; project discovery sends only that case.
// Every size names a row or device sent earlier in the same stream.
namespace DeveloperScanEvents {

// An unsized tool row; a later row with the same id replaces it.
struct DevToolFound {
    DevTool tool;
};

// The sizes of the row with that id (dropped when no row has it).
struct DevToolSizeResolved {
    std::string id;
    std::map<std::string, std::int64_t> pathSizeBytesByPath;
    std::int64_t sizeBytes = 0;
    std::chrono::system_clock::time_point lastModified;
};

// A project with its build artefacts.
struct ProjectGroupFound {
    ProjectGroup group;
};

// An unsized simulator device that is not running.
struct SimulatorFound {
    SimulatorDevice device;
};

struct SimulatorSizeResolved {
    UUID id;
    std::int64_t sizeBytes = 0;
};

// The running devices, already sized; at most once per scan, never empty.
struct RunningSimulatorsFound {
    std::vector<SimulatorDevice> devices;
};

struct SimulatorRuntimeFound {
    SimulatorRuntime runtime;
};

}  // namespace DeveloperScanEvents

using DeveloperScanEvent =
    std::variant<DeveloperScanEvents::DevToolFound, DeveloperScanEvents::DevToolSizeResolved,
                 DeveloperScanEvents::ProjectGroupFound, DeveloperScanEvents::SimulatorFound,
                 DeveloperScanEvents::SimulatorSizeResolved,
                 DeveloperScanEvents::RunningSimulatorsFound,
                 DeveloperScanEvents::SimulatorRuntimeFound>;

// The two developer streams (the developer scan, project discovery).
using DeveloperScanStream = ScanStream<DeveloperScanEvent>;
using DeveloperScanContinuation = ScanContinuation<DeveloperScanEvent>;

}  // namespace vorlo
