#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Helper/HelperIdleTracker.hpp"
#include "core/Helper/HelperService.hpp"
#include "platform/HelperConnection/HelperConnection.hpp"

namespace vorlo {

// Vets each connection to the helper daemon and equips it with a service of
// its own: only the installed app, while the daemon is not idling out. Holds
// the idle tracker that every service shares.
class HelperListenerDelegate {
  public:
    // `appExecutable`: the installed app the peer must run. `onIdle` runs
    // once the daemon has been idle for `idleInterval` seconds (counted from
    // `start`, and from the last connection or request after that).
    HelperListenerDelegate(std::string appExecutable, double idleInterval,
                           std::function<void()> onIdle);

    // Starts the idle countdown.
    void start() { idleTracker_.start(); }

    // The service for a connection from `peer`, holding the daemon alive
    // until `connectionInvalidated`; nothing when the connection is refused.
    std::unique_ptr<HelperService> shouldAcceptNewConnection(const std::optional<HelperPeer>& peer);
    void connectionInvalidated() { idleTracker_.release(); }

    // Accepts or refuses one connection and, when accepted, answers its
    // requests one at a time until the peer hangs up or sends anything but a
    // request; the socket is closed on return.
    void serve(HelperChannel channel);

    HelperIdleTracker& idleTracker() { return idleTracker_; }

  private:
    std::string appExecutable_;
    HelperIdleTracker idleTracker_;
};

}  // namespace vorlo
