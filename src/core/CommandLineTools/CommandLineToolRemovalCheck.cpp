/*
 * Stops the given launch agents, then looks through the open files for processes holding something
 * in the given folders, and answers with nothing or with a refusal sentence. The refusal function
 * drives the run: openFilesResult turns one listing into clear, in use or unchecked, and a refusal
 * passes through restartingJobs, which starts the stopped jobs again and adds the outcome to the
 * message. Jobs must be stopped before the first look, since their own processes may hold the
 * files.
 */
#include "core/CommandLineTools/CommandLineToolRemovalCheck.hpp"

#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/Utilities/LocalizedList.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::CommandLineToolRemovalCheck {

namespace {

// Looks after a stopped job's processes have had time to exit.
constexpr int kExtraLooks = 8;
constexpr std::size_t kNamedHolders = 3;

OpenFileCheck::Result openFilesResult(const std::vector<std::string>& folders,
                                      const Effects& effects) {
    // A listing that could not be made is kept apart from one without holders: it becomes
    // unchecked, which refuses the removal instead of passing as clear.
    auto listing = effects.openFiles();
    if (!listing) {
        return OpenFileCheck::Result::unchecked();
    }
    std::set<std::string> spellings;
    for (const auto& folder : folders) {
        for (auto& spelling : OpenFileCheck::spellings(folder)) {
            spellings.insert(std::move(spelling));
        }
    }
    auto holders = OpenFileCheck::holders(*listing, spellings);
    return holders.empty() ? OpenFileCheck::Result::clear()
                           : OpenFileCheck::Result::inUse(std::move(holders));
}

std::string holdersSentence(const std::vector<OpenFileCheck::Holder>& holders) {
    std::vector<std::string> named;
    // At most three holders are named, while the wording below goes by the full count: five
    // holders give three names and the plural sentence.
    for (std::size_t i = 0; i < holders.size() && i < kNamedHolders; ++i) {
        named.push_back(holders[i].command + " (" + std::to_string(holders[i].pid) + ")");
    }
    const auto list = LocalizedList::joined(named);
    return holders.size() == 1
               ? Bundle::localizedFormat(
                     "Quit %@ first. It is using files Glimbrook is about to remove.", {list})
               : Bundle::localizedFormat(
                     "Quit %@ first. They are using files Glimbrook is about to remove.", {list});
}

}  // namespace

// Only the pause and the user are set here; launchctl and the listing keep their live defaults.
// Eight extra looks at 250 ms each add up to about two seconds of pauses.
Effects Effects::live() {
    Effects effects;
    effects.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    effects.uid = ::getuid();
    return effects;
}

std::optional<std::string> refusal(const std::vector<LaunchAgentJob>& jobs,
                                   const std::vector<std::string>& folders,
                                   const Effects& effects) {
    std::vector<LaunchAgentJob> stopped;
    for (const auto& job : jobs) {
        auto outcome = LaunchAgentStopper::stop(job.label, effects.uid, effects.launchctl);
        // An outcome that is neither stopped nor failed is passed over without being recorded, so
        // a later refusal starts only jobs that this call stopped.
        if (outcome.kind == LaunchAgentStopper::Outcome::Kind::stopped) {
            stopped.push_back(job);
        } else if (outcome.kind == LaunchAgentStopper::Outcome::Kind::failed) {
            return restartingJobs(
                stopped,
                Bundle::localizedFormat("Glimbrook couldn't stop the background job %@: %@",
                                        {job.label, outcome.message}),
                effects);
        }
    }
    auto result = openFilesResult(folders, effects);
    // Looking again makes sense only when a job was stopped, as its processes may still be
    // exiting. A clear or unchecked result ends the loop at once.
    for (int look = 0; !stopped.empty() && look < kExtraLooks &&
                       result.kind == OpenFileCheck::Result::Kind::inUse;
         ++look) {
        // Calling an empty std::function throws, so effects without a pause look again
        // immediately.
        if (effects.pause) {
            effects.pause();
        }
        result = openFilesResult(folders, effects);
    }
    switch (result.kind) {
        case OpenFileCheck::Result::Kind::clear:
            return std::nullopt;
        case OpenFileCheck::Result::Kind::inUse:
            return restartingJobs(stopped, holdersSentence(result.holders), effects);
        case OpenFileCheck::Result::Kind::unchecked:
            break;
    }
    return restartingJobs(stopped,
                          Bundle::localizedString("Glimbrook couldn't check whether these tools "
                                                  "are in use, so it left them alone. Try again "
                                                  "in a moment."),
                          effects);
}

std::string restartingJobs(const std::vector<LaunchAgentJob>& jobs, const std::string& message,
                           const Effects& effects) {
    if (jobs.empty()) {
        return message;
    }
    std::vector<std::string> notStarted;
    for (const auto& job : jobs) {
        // A failed start does not end the loop; the remaining jobs still get their turn.
        if (!LaunchAgentStopper::start(job.plist, effects.uid, effects.launchctl)) {
            notStarted.push_back(job.label);
        }
    }
    if (notStarted.empty()) {
        return message + " " +
               Bundle::localizedString(
                   "Glimbrook started the background jobs it had stopped again.");
    }
    const auto labels = LocalizedList::joined(notStarted);
    return message + " " +
           (notStarted.size() == 1
                ? Bundle::localizedFormat(
                      "Glimbrook couldn't start %@ again. It starts again when you next log in.",
                      {labels})
                : Bundle::localizedFormat(
                      "Glimbrook couldn't start %@ again. They start again when you next log in.",
                      {labels}));
}

}  // namespace vorlo::CommandLineToolRemovalCheck
