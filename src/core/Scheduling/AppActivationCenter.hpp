#pragma once

#include <functional>

#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// Tells its observers each time the app becomes active (launched, or brought
// to the front). The app posts into it.
class AppActivationCenter {
  public:
    Subscription observe(std::function<void()> handler) {
        return observers_.subscribe(std::move(handler));
    }
    void postDidBecomeActive() const { observers_.notify(); }

  private:
    ObserverList<> observers_;
};

}  // namespace vorlo
