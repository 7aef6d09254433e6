/*
 * Reads the daemon's registration from the service registry, keeps the last reading, and tells
 * subscribers when a new reading differs. Both reading and switching end in refresh, so the kept
 * state follows what the registry reports and not what was asked for. Subscriptions live in a
 * shared map, from which a returned token removes its entry when its last copy goes.
 */
#include "core/Screens/HelperPreference.hpp"

#include <filesystem>

#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

std::shared_ptr<void> HelperPreferenceSource::subscribe(std::function<void()> callback) {
    const int token = nextToken_++;
    observers_->emplace(token, std::move(callback));
    // The token holds the map weakly, so one that outlives the source finds nothing to lock and
    // does nothing.
    std::weak_ptr<std::map<int, std::function<void()>>> weak = observers_;
    // The deleter runs even though the pointer is null. A live token therefore tests false as a
    // pointer; callers must hold it, not test it.
    return std::shared_ptr<void>(nullptr, [weak, token](void*) {
        if (auto observers = weak.lock()) {
            observers->erase(token);
        }
    });
}

void HelperPreferenceSource::publish(const HelperPreference& before,
                                     const HelperPreference& after) {
    if (before == after) {
        return;
    }
    // A copy: an observer may unsubscribe while being told.
    const auto observers = *observers_;
    for (const auto& [token, callback] : observers) {
        if (callback) {
            callback();
        }
    }
}

ServiceHelperPreference::ServiceHelperPreference() {
    refresh();
}

std::string ServiceHelperPreference::helperExecutablePath() {
    return Bundle::contentsDirectory() + "/MacOS/local.glimbrook.vavez.orvell.helper";
}

void ServiceHelperPreference::refresh() {
    const HelperPreference before = current_;
    const auto status = VavezAppService::daemon(daemonPlistName).status();
    current_.isEnabled = status == VavezAppService::Status::enabled;
    current_.needsApproval = status == VavezAppService::Status::requiresApproval;
    // While the helper is enabled the flag keeps its earlier value, since the registry status says
    // nothing about answering.
    if (!current_.isEnabled) {
        current_.isUnresponsive = false;
    }
    publish(before, current_);
}

void ServiceHelperPreference::setEnabled(bool enabled) {
    const auto service = VavezAppService::daemon(daemonPlistName);
    std::error_code ec;
    // The error code overload does not throw; a path that cannot be checked counts as no helper.
    // Turning off skips this check.
    if (enabled && !std::filesystem::exists(helperExecutablePath(), ec)) {
        Log::system("Glimbrook: helper registration skipped — no helper in the bundle");
        refresh();
        return;
    }
    const auto failure = enabled ? service.registerService() : service.unregisterService();
    if (failure) {
        Log::system("Glimbrook: helper registration failed — " + failure->localizedDescription);
    }
    refresh();
}

}  // namespace vorlo
