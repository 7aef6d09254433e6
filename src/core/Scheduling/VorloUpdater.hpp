#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Subscription/Subscription.hpp"
#include "platform/Updater/Updater.hpp"

namespace vorlo {

// Sits between the app and the update framework: decides at launch whether
// the updater starts (only with an update feed in the bundle's Info.plist and
// outside a hosted run), mirrors the updater's settings, and takes over a
// non-critical update that is ready to install when the app quits. Main actor.
class VorloUpdater final : public UpdaterDelegate {
  public:
    // The Info.plist key of the update feed's address.
    static constexpr const char* feedURLKey = "VorloUpdateFeedURL";

    // `feedURL` reads the Info.plist value; `environment` the process
    // environment (read only when there is a feed).
    VorloUpdater(Updater& updater, std::function<std::optional<std::string>()> feedURL,
                 std::function<std::map<std::string, std::string>()> environment);
    // Over the live updater, the bundle and the process.
    VorloUpdater();

    static bool startsUpdater(const std::map<std::string, std::string>& environment);

    bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    bool automaticallyDownloadsUpdates() const { return automaticallyDownloadsUpdates_; }
    bool allowsAutomaticUpdates() const { return allowsAutomaticUpdates_; }
    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    const std::optional<std::string>& readyUpdateVersion() const { return readyUpdateVersion_; }
    // Installs the ready update at once; none while no update is ready.
    const std::function<void()>& installReadyUpdate() const { return installReadyUpdate_; }
    bool isUpdaterStarted() const { return started_; }

    bool willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow) override;
    void didFinishUpdateCycle(const std::optional<std::string>& error) override;
    void didFinishLoadingFeed() override {}
    void didAbort(const std::string&) override {}

  private:
    Updater& updater_;
    bool started_ = false;
    bool automaticallyChecksForUpdates_ = false;
    bool automaticallyDownloadsUpdates_ = false;
    bool allowsAutomaticUpdates_ = false;
    bool canCheckForUpdates_ = false;
    std::optional<std::string> readyUpdateVersion_;
    std::function<void()> installReadyUpdate_;
    Subscription canCheckObservation_;
    Subscription downloadsObservation_;
    Subscription allowsObservation_;
};

}  // namespace vorlo
