#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/RemovedAppWatch/WatcherHealth.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The sidebar card that says the removed-app watcher needs attention: what
// it shows for a health and a restart under way. Nothing while the watcher
// is off, checked or running.
struct DeletedAppsWatcherNoticeCard {
    bool isShown = false;
    std::string title;
    std::string message;
    // The fix button: "Restarting…" and busy while a restart runs.
    std::string fixTitle;
    bool isBusy = false;
    std::string turnOffTitle;
    std::string turnOffHelp;

    // `problem`: why the watcher could not be started, in the registry's
    // words (empty: no reason known); said with the message of a watcher
    // that failed to start.
    static DeletedAppsWatcherNoticeCard make(WatcherHealth health, bool isRestarting,
                                             const std::string& problem = {});
    friend bool operator==(const DeletedAppsWatcherNoticeCard&,
                           const DeletedAppsWatcherNoticeCard&) = default;
};

// The watcher the notice follows and acts on; `live()` is the app's monitor.
struct DeletedAppsWatcherSource {
    std::function<WatcherHealth()> health;
    std::function<bool()> isRestarting;
    // Why the last start failed (empty: it did not, or no reason is known).
    std::function<std::string()> problem;
    std::function<void()> fix;
    std::function<void()> turnOff;
    // Calls back on every change; the observation ends with the token.
    std::function<Subscription(std::function<void()>)> observe;

    static DeletedAppsWatcherSource live();
};

}  // namespace vorlo
