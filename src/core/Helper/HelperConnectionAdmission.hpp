#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace vorlo {

// Whether the helper daemon takes a new connection while others are open.
// A user may hold only a few at once, and the daemon only so many in all; a
// user who holds none is still served when the total is reached: the oldest
// silent connection (its request not yet sent) of the user holding the most
// gives way, so no set of users can lock another out by connecting and
// waiting.
class HelperConnectionAdmission {
  public:
    // An open connection, oldest first.
    struct Open {
        uid_t uid = 0;
        // Its request has not arrived yet.
        bool silent = true;
    };

    struct Decision {
        bool admitted = false;
        // The index of the connection that gives way to the new one.
        std::optional<std::size_t> replaced;
    };

    HelperConnectionAdmission(std::size_t maxConnections, std::size_t maxConnectionsPerUser)
        : maxConnections_(maxConnections), maxConnectionsPerUser_(maxConnectionsPerUser) {}

    Decision decide(const std::vector<Open>& open, uid_t uid) const;

  private:
    // The oldest silent connection of the user holding the most that has one.
    static std::optional<std::size_t> givingWay(const std::vector<Open>& open);

    std::size_t maxConnections_;
    std::size_t maxConnectionsPerUser_;
};

}  // namespace vorlo
