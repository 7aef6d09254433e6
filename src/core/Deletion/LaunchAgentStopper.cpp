#include "core/Deletion/LaunchAgentStopper.hpp"

#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::LaunchAgentStopper {

namespace {

std::string launchctl() {
    return Locations::resolve("/bin/launchctl");
}

}  // namespace

std::optional<ProcessRunner::Output> liveRunner(const std::string& executablePath,
                                                const std::vector<std::string>& arguments) {
    return ProcessRunner::run(executablePath, arguments, 15);
}

Outcome stop(const std::string& label, std::uint32_t uid, const Runner& runner) {
    std::optional<ProcessRunner::Output> output =
        runner(launchctl(), {"bootout", "gui/" + std::to_string(uid) + "/" + label});
    if (!output) {
        return Outcome::failed(Bundle::localizedString("Glimbrook couldn't run launchctl."));
    }
    if (!output->timedOut && output->status == 0) {
        return Outcome::stopped();
    }
    if (!output->timedOut && notLoadedStatuses.count(output->status) > 0) {
        return Outcome::notLoaded();
    }
    const std::string message(trimmingWhitespaceAndNewlines(output->stderrText()));
    return Outcome::failed(
        message.empty() ? Bundle::localizedString("launchctl stopped with an error.") : message);
}

bool start(const std::string& plist, std::uint32_t uid, const Runner& runner) {
    std::optional<ProcessRunner::Output> output =
        runner(launchctl(), {"bootstrap", "gui/" + std::to_string(uid), plist});
    return output && output->succeeded();
}

}  // namespace vorlo::LaunchAgentStopper
