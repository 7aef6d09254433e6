#include "app/EntryPoints/TrayAvailability.hpp"

#include <utility>

namespace vorlo {

TrayAvailability::TrayAvailability(MainActor& timers, std::function<bool()> desktopHasTray,
                                   QObject* parent)
    : QObject(parent),
      timers_(timers),
      desktopHasTray_(std::move(desktopHasTray)),
      available_(desktopHasTray_()) {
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
    const bool now = desktopHasTray_();
    if (now != available_) {
        available_ = now;
        emit changed(now);
    }
}

}  // namespace vorlo
