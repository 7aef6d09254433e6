#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Utilities/DeveloperDirectory.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/FileSystem/FileExistence.hpp"

// The simulator command-line tool: how it is started on this machine (through
// xcrun when a developer directory can find it, else the copy inside the
// CoreSimulator framework), decided once per run of the app; running it; and
// reading xcrun's refusals.
namespace vorlo::Simctl {

enum class Launcher {
    // "/usr/bin/xcrun" with "simctl" in front of the caller's arguments.
    xcrun,
    // The framework's own simctl, run directly.
    coreSimulator,
};

using Launch = DeveloperDirectory::Launch;
using IsExecutable = std::function<bool(const std::string&)>;
using FileExists = std::function<bool(const std::string&)>;

// Whether the path is an executable regular file.
bool liveIsExecutable(const std::string& path);

// Where the two programs are on this machine.
std::string xcrunPath();
std::string frameworkSimctlPath();

// How simctl is started in this run; no value when it cannot be. Decided on
// first use (one probe, however many threads ask), then re-checked each time.
std::optional<Launcher> launcher(const IsExecutable& isExecutable = liveIsExecutable);

// The first-use decision: xcrun when a developer directory exists and
// "xcrun --find simctl" succeeds within 10 s; else the framework's simctl
// when it is executable; else none.
std::optional<Launcher> resolveLauncher(const std::function<bool()>& developerDirectoryExists,
                                        const Launch& launch, const IsExecutable& isExecutable);

// A remembered xcrun is handed out only while a developer directory still
// exists; otherwise the framework's simctl when executable, else none.
std::optional<Launcher> stillUsable(std::optional<Launcher> cached,
                                    const std::function<bool()>& developerDirectoryExists,
                                    const IsExecutable& isExecutable);

// Runs simctl with the arguments; no value when it cannot be started. Blocks.
std::optional<ProcessRunner::Output> run(const std::vector<std::string>& arguments, double timeout);

// The body of `run` with the launcher and the outside effects given. When xcrun
// refuses, the framework's simctl is run once instead (if executable); when
// that cannot start, xcrun's output is returned so its refusal can be shown.
std::optional<ProcessRunner::Output> dispatch(const std::vector<std::string>& arguments,
                                              double timeout, std::optional<Launcher> launcher,
                                              const Launch& launch,
                                              const IsExecutable& isExecutable);

// A failed (not timed-out) run whose standard error, trimmed and lower-cased,
// starts with "xcrun: error:" or mentions the Xcode licence.
bool xcrunRefused(const ProcessRunner::Output& output);
// Contains "xcode license" or "xcodebuild -license" (exact case).
bool mentionsXcodeLicense(std::string_view text);

// Whether simulator data or the framework is here: the home's
// "Library/Developer/CoreSimulator", then each of `systemFolders`.
bool coreSimulatorPresent(const std::string& home, const std::vector<std::string>& systemFolders,
                          const FileExists& fileExists = targetExists);
// The system folders the developer scan checks, resolved for this machine.
std::vector<std::string> coreSimulatorSystemFolders();

// Forgets the decided launcher (tests).
void resetForTesting();

}  // namespace vorlo::Simctl
