/*
 * Turns the watcher's health into the card that QML shows, rebuilding it when the source reports a
 * change. Functions the source leaves unset are skipped or read as off, not restarting and no
 * problem.
 */
#include "app/Shell/DeletedAppsWatcherNoticeViewModel.hpp"

namespace vorlo {

DeletedAppsWatcherNoticeViewModel::DeletedAppsWatcherNoticeViewModel(QObject* parent)
    : QObject(parent) {
    setSource(DeletedAppsWatcherSource::live());
}

void DeletedAppsWatcherNoticeViewModel::setSource(DeletedAppsWatcherSource source) {
    // Ends the former subscription before its source is replaced, so the old watcher cannot
    // refresh this card.
    token_.reset();
    source_ = std::move(source);
    if (source_.observe) {
        token_ = source_.observe([this] { refresh(); });
    }
    refresh();
}

void DeletedAppsWatcherNoticeViewModel::refresh() {
    const auto health = source_.health ? source_.health() : WatcherHealth::off;
    card_ =
        DeletedAppsWatcherNoticeCard::make(health, source_.isRestarting && source_.isRestarting(),
                                           source_.problem ? source_.problem() : std::string());
    emit changed();
}

void DeletedAppsWatcherNoticeViewModel::fix() {
    // A fix under way blocks a second one, while `turnOff` stays available during it.
    if (card_.isShown && !card_.isBusy && source_.fix) {
        source_.fix();
    }
}

void DeletedAppsWatcherNoticeViewModel::turnOff() {
    if (card_.isShown && source_.turnOff) {
        source_.turnOff();
    }
}

}  // namespace vorlo
