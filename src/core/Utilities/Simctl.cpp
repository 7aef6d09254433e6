/*
 * Runs simctl through a launcher that is chosen on first use and kept in process-wide state. `run`
 * asks for the launcher and hands it to `dispatch`, which builds the command line and falls back
 * to the framework's copy when xcrun refuses. The deciding functions take their outside effects as
 * parameters, and `launcher` and `run` supply the live ones. Where both locks are held,
 * `probeLock` is taken before `launcherLock`; the reverse order could deadlock.
 */
#include "core/Utilities/Simctl.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::Simctl {

namespace {

constexpr double kProbeTimeoutSeconds = 10;

// The decided launcher: no value while not decided; a decided value of "no
// launcher" is kept like any other.
std::mutex launcherLock;
std::optional<std::optional<Launcher>> resolution;
// Held while the first decision is made, so only one probe runs.
std::mutex probeLock;

// Returns a copy, so `launcherLock` is free again before the caller starts its file checks.
std::optional<std::optional<Launcher>> cachedResolution() {
    std::lock_guard guard(launcherLock);
    return resolution;
}

bool developerDirectoryExists() {
    return DeveloperDirectory::exists();
}

}  // namespace

bool liveIsExecutable(const std::string& path) {
    // stat follows symbolic links, so a link to an executable file passes. The regular-file test
    // is needed because X_OK also succeeds for a folder that may be searched.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string xcrunPath() {
    return Locations::resolve("/usr/bin/xcrun");
}

std::string frameworkSimctlPath() {
    return Locations::resolve(
        "/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources/bin/simctl");
}

// The re-check never rewrites the remembered decision: a cached xcrun is handed out again once the
// developer directory is back, and a cached "none" stays until the reset.
std::optional<Launcher> launcher(const IsExecutable& isExecutable) {
    if (auto cached = cachedResolution()) {
        return stillUsable(*cached, developerDirectoryExists, isExecutable);
    }
    std::lock_guard probing(probeLock);
    // Another thread may have decided while this one waited for `probeLock`; without this second
    // look each waiting thread would probe again.
    if (auto cached = cachedResolution()) {
        return stillUsable(*cached, developerDirectoryExists, isExecutable);
    }
    // The probe can take seconds, so it runs with only `probeLock` held. `launcherLock` is taken
    // just to store the result.
    const auto decided =
        resolveLauncher(developerDirectoryExists, DeveloperDirectory::liveLaunch, isExecutable);
    std::lock_guard guard(launcherLock);
    resolution = decided;
    return decided;
}

std::optional<Launcher> resolveLauncher(const std::function<bool()>& developerDirectoryExists,
                                        const Launch& launch, const IsExecutable& isExecutable) {
    if (developerDirectoryExists()) {
        const auto probe = launch(xcrunPath(), {"--find", "simctl"}, kProbeTimeoutSeconds);
        // A probe that could not start and one that failed both fall through to the framework's
        // copy.
        if (probe && probe->succeeded()) {
            return Launcher::xcrun;
        }
    }
    if (isExecutable(frameworkSimctlPath())) {
        return Launcher::coreSimulator;
    }
    return std::nullopt;
}

std::optional<Launcher> stillUsable(std::optional<Launcher> cached,
                                    const std::function<bool()>& developerDirectoryExists,
                                    const IsExecutable& isExecutable) {
    // An empty `cached` also differs from xcrun, so "no launcher" and the framework's copy come
    // back as they are, with no file check.
    if (cached != Launcher::xcrun || developerDirectoryExists()) {
        return cached;
    }
    if (isExecutable(frameworkSimctlPath())) {
        return Launcher::coreSimulator;
    }
    return std::nullopt;
}

std::optional<ProcessRunner::Output> run(const std::vector<std::string>& arguments,
                                         double timeout) {
    return dispatch(arguments, timeout, launcher(liveIsExecutable), DeveloperDirectory::liveLaunch,
                    liveIsExecutable);
}

std::optional<ProcessRunner::Output> dispatch(const std::vector<std::string>& arguments,
                                              double timeout, std::optional<Launcher> launcher,
                                              const Launch& launch,
                                              const IsExecutable& isExecutable) {
    if (!launcher) {
        return std::nullopt;
    }
    if (*launcher == Launcher::coreSimulator) {
        return launch(frameworkSimctlPath(), arguments, timeout);
    }
    // For {"list"} xcrun receives {"simctl", "list"}, while the framework's tool receives the
    // arguments unchanged.
    std::vector<std::string> xcrunArguments{"simctl"};
    xcrunArguments.insert(xcrunArguments.end(), arguments.begin(), arguments.end());
    auto output = launch(xcrunPath(), xcrunArguments, timeout);
    // Only a refusal by xcrun itself leads to a second run. An ordinary simctl failure or a
    // time-out is returned as it is, because the command may already have taken effect.
    if (!output || !xcrunRefused(*output)) {
        return output;
    }
    const std::string framework = frameworkSimctlPath();
    if (!isExecutable(framework)) {
        return output;
    }
    if (auto direct = launch(framework, arguments, timeout)) {
        return direct;
    }
    return output;
}

bool xcrunRefused(const ProcessRunner::Output& output) {
    if (output.timedOut || output.status == 0) {
        return false;
    }
    // Trimming lets the prefix test match at position 0 despite leading blank lines, and
    // lower-casing is what the exact-case licence search relies on.
    const std::string text =
        PathText::asciiLowercased(trimmingWhitespaceAndNewlines(output.stderrText()));
    return text.rfind("xcrun: error:", 0) == 0 || mentionsXcodeLicense(text);
}

bool mentionsXcodeLicense(std::string_view text) {
    return text.find("xcode license") != std::string_view::npos ||
           text.find("xcodebuild -license") != std::string_view::npos;
}

bool coreSimulatorPresent(const std::string& home, const std::vector<std::string>& systemFolders,
                          const FileExists& fileExists) {
    std::string homeFolder = home;
    // "/Users/a//" becomes "/Users/a". The size test keeps a lone "/" and also keeps back() from
    // being called on an empty string.
    while (homeFolder.size() > 1 && homeFolder.back() == '/') {
        homeFolder.pop_back();
    }
    if (fileExists(homeFolder + "/Library/Developer/CoreSimulator")) {
        return true;
    }
    for (const auto& folder : systemFolders) {
        if (fileExists(folder)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> coreSimulatorSystemFolders() {
    return {Locations::resolve("/Library/Developer/PrivateFrameworks/CoreSimulator.framework"),
            Locations::resolve("/Library/Developer/CoreSimulator")};
}

void resetForTesting() {
    // Taking `probeLock` first waits for a decision in progress, which could otherwise store its
    // result just after the reset.
    std::lock_guard probing(probeLock);
    std::lock_guard guard(launcherLock);
    resolution.reset();
}

}  // namespace vorlo::Simctl

namespace vorlo {
namespace {
// Constructed during static initialization, so the reset is registered without any call from
// `launcher` or `run`.
const ProcessCaches::Registration forget("the simulator tool's resolution",
                                         [] { Simctl::resetForTesting(); });
}  // namespace
}  // namespace vorlo
