#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/Apps/PrivilegedHelperManager.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// The helper daemon's on/off state as the screens and the store see it: the
// registration's status, whether the last attempt to switch it on failed and
// whether the enabled daemon is unresponsive. Switching it on registers it
// (and, when the system asks for the user's approval, polls for it); off
// unregisters it. Persists nothing: the registration is the only truth. Lives
// on the main actor; its registration work runs one main-actor turn later, so
// of several quick changes only the latest does anything.
class PrivilegedHelperPreferenceStore {
  public:
    explicit PrivilegedHelperPreferenceStore(PrivilegedHelperManager& manager);
    static PrivilegedHelperPreferenceStore& shared();

    VavezAppService::Status status() const { return status_; }
    bool lastRegistrationFailed() const { return lastRegistrationFailed_; }
    // Why the last attempt to switch it on failed, as the registry said;
    // nothing while it did not fail or the registry gave no reason.
    const std::optional<PlatformError>& lastRegistrationError() const {
        return lastRegistrationError_;
    }
    bool isUnresponsive() const { return isUnresponsive_; }
    bool isEnabled() const { return status_ == VavezAppService::Status::enabled; }
    bool needsApproval() const { return status_ == VavezAppService::Status::requiresApproval; }

    // Reads the registration again.
    void refresh();
    // Records the wish and starts the registration work; returns at once.
    void setEnabled(bool enabled);
    // Switches the daemon off and returns once it is unregistered.
    void turnOffForUninstall();
    void openLoginItemsSettings() { VavezAppService::openSystemSettingsLoginItems(); }

    // `callback` runs on the main actor after each published change; lasts as
    // long as the token.
    Subscription subscribe(std::function<void()> callback);

    static constexpr int maxApprovalPolls = 600;

  private:
    void apply(VavezAppService::Status status);
    void applyWish(bool enabled);
    void monitorPendingApproval();
    void poll(int count, int generation);
    void publish();

    PrivilegedHelperManager& manager_;
    VavezAppService::Status status_;
    bool lastRegistrationFailed_ = false;
    std::optional<PlatformError> lastRegistrationError_;
    bool isUnresponsive_ = false;
    std::optional<bool> desiredEnabled_;
    // The running approval poll; a new one (or switching off) ends the old.
    int pollGeneration_ = 0;
    ScheduledWork pollWork_;
    Subscription unresponsiveToken_;
    ObserverList<> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorlo
