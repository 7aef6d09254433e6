#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLineTools/LaunchAgentJob.hpp"
#include "core/Deletion/LaunchAgentStopper.hpp"
#include "core/Deletion/OpenFileCheck.hpp"

// Before command-line tools are moved to the Trash: their launch agents are
// stopped, and nothing goes ahead while a process still holds a file inside
// a tool's folder. A refused removal starts the stopped agents again. Blocks:
// the caller runs it off the main actor.
namespace vorlo::CommandLineToolRemovalCheck {

struct Effects {
    // Runs launchctl (stopping and starting jobs).
    LaunchAgentStopper::Runner launchctl = LaunchAgentStopper::liveRunner;
    // One listing of the user's open files.
    OpenFileCheck::Lister openFiles = OpenFileCheck::liveListing;
    // The pause between two looks at the open files, while stopped jobs' processes exit.
    std::function<void()> pause;
    std::uint32_t uid = 0;

    // The live effects for the current user.
    static Effects live();
};

// Stops `jobs` in order and looks for processes using `folders`. Nothing:
// the removal may go ahead (the stopped jobs stay stopped). Otherwise the
// sentence that refuses it; jobs stopped by then are started again.
std::optional<std::string> refusal(const std::vector<LaunchAgentJob>& jobs,
                                   const std::vector<std::string>& folders, const Effects& effects);

// Starts the stopped jobs again and tells, after `message`, whether they run.
std::string restartingJobs(const std::vector<LaunchAgentJob>& jobs, const std::string& message,
                           const Effects& effects);

}  // namespace vorlo::CommandLineToolRemovalCheck
