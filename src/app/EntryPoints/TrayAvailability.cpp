/*
 * Polls the desktop for a tray on a timer that arms itself again: each round schedules the next
 * before it does anything else, so polling goes on even while nothing follows the answer. The
 * destructor cancels the pending round, whose callback uses this object.
 */
#include "app/EntryPoints/TrayAvailability.hpp"

#include <utility>

namespace vorlo {

TrayAvailability::TrayAvailability(MainActor& timers, std::function<bool()> desktopHasTray,
                                   std::function<bool()> followed, QObject* parent)
    : QObject(parent),
      timers_(timers),
      desktopHasTray_(std::move(desktopHasTray)),
      followed_(std::move(followed)) {
    askLater();
}

TrayAvailability::~TrayAvailability() {
    next_.cancel();
}

void TrayAvailability::askLater() {
    next_ = timers_.postAfter(interval, [this] { ask(); });
}

void TrayAvailability::ask() {
    askLater();
    if (!followed_()) {
        // With the old answer forgotten, the first one after following resumes is recorded but not
        // reported as a change.
        known_.reset();
        return;
    }
    const bool now = desktopHasTray_();
    if (known_.has_value() && *known_ != now) {
        emit changed(now);
    }
    known_ = now;
}

}  // namespace vorlo
