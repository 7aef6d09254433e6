#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Utilities/ProcessRunner.hpp"

// Stops a user's launch agent in the user's graphical login domain through
// the service-management tool before a command-line tool's files are removed,
// and starts it again from its property list when the removal does not go
// ahead.
namespace vorlo::LaunchAgentStopper {

// The result of stopping one job: it was running and is booted out; it was not
// loaded (nothing to stop); or it could not be stopped (the sentence shown).
struct Outcome {
    enum class Kind { stopped, notLoaded, failed };
    Kind kind = Kind::stopped;
    std::string message;

    static Outcome stopped() { return {Kind::stopped, {}}; }
    static Outcome notLoaded() { return {Kind::notLoaded, {}}; }
    static Outcome failed(std::string message) { return {Kind::failed, std::move(message)}; }

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The tool's exit statuses that mean no such job is loaded.
inline const std::set<int> notLoadedStatuses = {3, 113};

// Runs a program (path, arguments); nothing when it could not be started.
using Runner = std::function<std::optional<ProcessRunner::Output>(
    const std::string& executablePath, const std::vector<std::string>& arguments)>;

// ProcessRunner::run with a 15 s time-out and this process's environment.
std::optional<ProcessRunner::Output> liveRunner(const std::string& executablePath,
                                                const std::vector<std::string>& arguments);

// "launchctl bootout gui/<uid>/<label>".
Outcome stop(const std::string& label, std::uint32_t uid, const Runner& runner = liveRunner);

// "launchctl bootstrap gui/<uid> <plist>"; true when the tool exited 0 in time.
bool start(const std::string& plist, std::uint32_t uid, const Runner& runner = liveRunner);

}  // namespace vorlo::LaunchAgentStopper
