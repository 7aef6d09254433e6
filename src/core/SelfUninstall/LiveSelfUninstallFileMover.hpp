#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/SelfUninstall/SelfUninstallFileMover.hpp"

namespace vorlo {

class BackgroundWork;
class Trash;

// Moves the running app's data and bundle to the Trash under the policy's
// rules. The file work runs off the main actor and is awaited.
class LiveSelfUninstallFileMover final : public SelfUninstallFileMover {
  public:
    struct Options {
        // The running app's bundle (default: the bundle this program runs from).
        std::string bundleURL;
        // Its identifier (default: the bundle's; empty when it has none).
        std::string bundleIdentifier;
        // Where the data folders and settings live (default: this desktop's).
        std::optional<SelfUninstallPolicy::DataRoots> roots;
        // The running program, which the bundle must hold.
        std::string runningExecutable;
        // Other copies of the app (default: the workspace's list).
        std::function<std::vector<std::string>()> otherCopies;
        // Default: the user's freedesktop Trash.
        Trash* trash = nullptr;
    };

    LiveSelfUninstallFileMover();
    explicit LiveSelfUninstallFileMover(Options options);
    ~LiveSelfUninstallFileMover() override;

    MainTask<SelfUninstallDataMove> moveData() override;
    MainTask<std::optional<SelfUninstallPolicy::Refusal>> appRefusal() override;
    MainTask<SelfUninstallAppMove> moveApp() override;

    const Options& options() const { return options_; }

    // The file work of `moveData`, run off the main actor.
    static SelfUninstallDataMove moveDataFiles(const SelfUninstallPolicy::DataRoots& roots,
                                               const std::string& bundleIdentifier, Trash& trash);

  private:
    Options options_;
    std::shared_ptr<BackgroundWork> background_;
};

// The mover of a hosted run: touches nothing and answers that the bundle is
// not this app's.
std::shared_ptr<SelfUninstallFileMover> makeInertSelfUninstallFileMover();

}  // namespace vorlo
