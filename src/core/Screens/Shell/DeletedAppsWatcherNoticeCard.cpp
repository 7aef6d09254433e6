/*
 * Builds the text of a warning card from a watcher's health, and binds the calls that read and
 * repair that watcher to the shared monitor. Building the card is a pure function of its
 * arguments, so a caller has to read the source again and rebuild after each change.
 */
#include "core/Screens/Shell/DeletedAppsWatcherNoticeCard.hpp"

#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

DeletedAppsWatcherNoticeCard DeletedAppsWatcherNoticeCard::make(WatcherHealth health,
                                                                bool isRestarting,
                                                                const std::string& problem) {
    DeletedAppsWatcherNoticeCard card;
    const auto message = WatcherHealthText::shortMessage(health);
    const auto fix = WatcherHealthText::fixTitle(health);
    // Both texts are optional and are dereferenced below, so a health lacking either one yields
    // the default, hidden card. A running restart does not show the card by itself.
    if (!WatcherHealthText::needsAttention(health) || !message || !fix) {
        return card;
    }
    card.isShown = true;
    card.title = WatcherHealthText::problemTitle();
    card.message = *message;
    if (health == WatcherHealth::failedToStart && !problem.empty()) {
        card.message += " " + problem;
    }
    card.isBusy = isRestarting;
    card.fixTitle = isRestarting ? Bundle::localizedString("Restarting…") : *fix;
    card.turnOffTitle = Bundle::localizedString("Turn Off");
    card.turnOffHelp = Bundle::localizedString("Stop reviewing leftovers when an app is deleted");
    return card;
}

DeletedAppsWatcherSource DeletedAppsWatcherSource::live() {
    auto& monitor = RemovedAppMonitor::shared();
    DeletedAppsWatcherSource source;
    // The lambdas hold the monitor by reference and ask it on each call, so they report its
    // current state.
    source.health = [&monitor] { return monitor.watcherHealth(); };
    source.isRestarting = [&monitor] { return monitor.isRestartingWatcher(); };
    source.problem = [&monitor] {
        const auto& error = monitor.registrationError();
        return error ? error->localizedDescription : std::string();
    };
    source.fix = [&monitor] { monitor.fixWatcher(); };
    source.turnOff = [&monitor] { monitor.setEnabled(false); };
    source.observe = [&monitor](std::function<void()> changed) {
        return monitor.observe(std::move(changed));
    };
    return source;
}

}  // namespace vorlo
