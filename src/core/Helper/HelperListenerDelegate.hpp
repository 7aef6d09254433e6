#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Helper/HelperIdleTracker.hpp"
#include "core/Helper/HelperService.hpp"
#include "platform/HelperConnection/HelperConnection.hpp"

namespace vorlo {

// Vets each connection to the helper daemon and equips it with a service of
// its own: only the installed app, while the daemon is not idling out, and
// vetted again before its request. Holds the idle tracker that every service
// shares; connections hold no part of it, requests do.
class HelperListenerDelegate {
  public:
    // `appExecutable`: the installed app the peer must run. `onIdle` runs
    // once the daemon has been idle for `idleInterval` seconds (counted from
    // `start`, and from the end of the last request after that).
    HelperListenerDelegate(std::string appExecutable, double idleInterval,
                           std::function<void()> onIdle);

    // Starts the idle countdown.
    void start() { idleTracker_.start(); }

    // The service for a connection from `peer` (nothing: its process could
    // not be told) of the user `acceptedUID` the kernel named at accept;
    // nothing when the connection is refused.
    std::unique_ptr<HelperService> shouldAcceptNewConnection(const std::optional<HelperPeer>& peer,
                                                             uid_t acceptedUID);

    // Whether the peer of `socketFD` is still the process `accepted` was,
    // running the installed app.
    bool stillAccepted(const HelperPeer& accepted, int socketFD) const;

    // Accepts or refuses one connection of the user `acceptedUID` and, when
    // accepted, answers its one
    // request: none when the peer sends anything but a request, changes,
    // leaves its line unfinished past `lineDeadline`, or asks once the daemon
    // is exiting, nor when `heard`, told that the request arrived, answers
    // false (the connection gave way to another). `replying`, when given, is
    // called as the reply starts and each time the peer took some of it,
    // with whether the reply reports items moved. The caller ends the
    // connection.
    void serve(HelperChannel& channel, uid_t acceptedUID, const std::function<bool()>& heard = {},
               const std::function<void(bool reportsMoves)>& replying = {});

    // How long a peer has to send its request line once connected.
    static constexpr auto lineDeadline = std::chrono::seconds(5);

    HelperIdleTracker& idleTracker() { return idleTracker_; }

  private:
    std::string appExecutable_;
    HelperIdleTracker idleTracker_;
};

}  // namespace vorlo
