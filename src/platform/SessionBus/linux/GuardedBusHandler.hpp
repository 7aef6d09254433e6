#pragma once

// A bus signal handler that its observation can switch off before the match
// goes: the bus's loop thread may be inside the handler, or about to enter it,
// while the observation ends on another thread.

#include <sdbus-c++/sdbus-c++.h>

#include <memory>
#include <mutex>
#include <utility>

namespace vorlo {

template <class Handler>
class GuardedBusHandler {
  public:
    explicit GuardedBusHandler(Handler handler) : handler_(std::move(handler)) {}

    // Calls the handler unless it was switched off.
    template <class... Arguments>
    void operator()(Arguments&&... arguments) {
        std::lock_guard lock(mutex_);
        if (active_) {
            handler_(std::forward<Arguments>(arguments)...);
        }
    }

    // No call starts after this returns.
    void switchOff() {
        std::lock_guard lock(mutex_);
        active_ = false;
    }

  private:
    // Recursive: an observation may end from inside its own handler.
    std::recursive_mutex mutex_;
    bool active_ = true;
    Handler handler_;
};

// An observation of a bus signal: ending it switches the handler off first,
// then drops the match.
template <class Observation, class Handler>
class GuardedBusObservation final : public Observation {
  public:
    GuardedBusObservation(std::shared_ptr<GuardedBusHandler<Handler>> handler, sdbus::Slot slot)
        : handler_(std::move(handler)), slot_(std::move(slot)) {}
    ~GuardedBusObservation() override {
        handler_->switchOff();
        slot_.reset();
    }
    GuardedBusObservation(const GuardedBusObservation&) = delete;
    GuardedBusObservation& operator=(const GuardedBusObservation&) = delete;

  private:
    std::shared_ptr<GuardedBusHandler<Handler>> handler_;
    sdbus::Slot slot_;
};

}  // namespace vorlo
