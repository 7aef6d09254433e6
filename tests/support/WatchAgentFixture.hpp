#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "support/PrivateBus.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// A private session bus, a fixture home with an Applications folder, and
// copies of the app bundle (the real watch agent and property-list reader,
// a fake app executable that logs how it was opened, and a notification
// poster that speaks as the app) in which the real agent runs.
class WatchAgentFixture {
  public:
    WatchAgentFixture();
    ~WatchAgentFixture();
    WatchAgentFixture(const WatchAgentFixture&) = delete;
    WatchAgentFixture& operator=(const WatchAgentFixture&) = delete;

    // The bus could be started; tests skip without it.
    bool ready() const { return bus_.ready() && notifications_ != nullptr; }

    const TempDir& dir() const { return dir_; }
    std::string home() const { return dir_ / "home"; }
    std::string dataHome() const { return dir_ / "home/.local/share"; }
    std::string applications() const { return dir_ / "home/Applications"; }
    std::string pendingFolder() const;
    const std::string& busAddress() const { return bus_.address(); }
    // The test's own connection to the private bus.
    DistributedNotifications& bus() { return *notifications_; }

    // Makes a copy of the app bundle named `name` (default "Glimbrook.app")
    // under the fixture folder; its path.
    std::string makeAppBundle(const std::string& name = "Glimbrook.app") const;
    static std::string agentIn(const std::string& appBundle);
    // Writes an app bundle into the fixture's Applications folder.
    std::string writeApp(const std::string& name, const std::string& bundleID) const;

    // Starts the agent of `appBundle` with the fixture's environment; its pid.
    pid_t startAgent(const std::string& appBundle);
    // Waits until the agent holds a descriptor on `bundles` of the
    // Applications folder's bundles (its first index is published).
    bool waitUntilWatching(pid_t agent, std::size_t bundles);
    // Pings until the agent of `appBundle` answers: it is listening and
    // watching.
    bool waitUntilAnswering(const std::string& appBundle);
    // Ends the agent (SIGTERM) and reaps it.
    void stopAgent(pid_t agent);
    // Whether the agent ended by itself within the time, and its exit status.
    std::optional<int> waitForExit(pid_t agent, std::chrono::milliseconds within);

    // Runs a command with the fixture's environment (HOME, XDG_*, the bus).
    int run(const std::string& command) const;
    // Moves items into the fixture home's freedesktop Trash the way a file
    // manager does ("gio trash").
    bool moveToTrash(const std::vector<std::string>& paths) const;
    // Posts a notification from the poster inside `appBundle`.
    bool postAs(const std::string& appBundle, const std::string& name,
                const std::optional<std::string>& object) const;

    // The lines the fake app executable logged, one per open.
    std::vector<std::string> opens() const;
    // The record files waiting in the hand-off folder.
    std::vector<std::string> recordFiles() const;

    // Waits until `done` holds or the time passes.
    template <class Predicate>
    static bool eventually(Predicate done,
                           std::chrono::milliseconds within = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return done();
            }
            pause();
        }
        return true;
    }

  private:
    static void pause();
    std::vector<std::string> environment() const;

    TempDir dir_;
    PrivateBus bus_{dir_.path()};
    std::unique_ptr<DistributedNotifications> notifications_;
    std::vector<pid_t> agents_;
};

}  // namespace vorlo::testing
