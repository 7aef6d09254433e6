#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace vorlo {

// Whether the helper daemon takes a new connection while others are open.
// A user may hold only a few at once, and the daemon only so many in all.
// When the total is reached, a connection that holds its place without using
// it (its request not yet sent, or its reply left unread for a while) gives
// way to a user holding none, or to one holding at least two fewer than its
// own user: the oldest such connection of the user holding the most. So no
// set of users can lock another out by connecting and waiting, or by asking
// and never reading.
class HelperConnectionAdmission {
  public:
    // An open connection, oldest first.
    struct Open {
        uid_t uid = 0;
        // Silent, or its reply stalled: it may give way to another.
        bool idle = true;
    };

    struct Decision {
        bool admitted = false;
        // The index of the connection that gives way to the new one.
        std::optional<std::size_t> replaced;
    };

    // The daemon's places: this many connections in all. The app asks one
    // request per connection, and a connection serves one; a user holding
    // the second number at once is refused further ones, so one user never
    // locks out another.
    static constexpr std::size_t daemonConnections = 32;
    static constexpr std::size_t daemonConnectionsPerUser = 4;

    HelperConnectionAdmission(std::size_t maxConnections, std::size_t maxConnectionsPerUser)
        : maxConnections_(maxConnections), maxConnectionsPerUser_(maxConnectionsPerUser) {}

    Decision decide(const std::vector<Open>& open, uid_t uid) const;

  private:
    // The oldest idle connection of the user holding the most that has one,
    // when it may give way to a user holding `held`.
    static std::optional<std::size_t> givingWay(const std::vector<Open>& open, std::size_t held);

    std::size_t maxConnections_;
    std::size_t maxConnectionsPerUser_;
};

}  // namespace vorlo
