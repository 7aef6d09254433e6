#pragma once

#include <chrono>
#include <string>

#include "core/Helper/VorloHelperProtocol.hpp"

namespace vorlo {

// One request to the privileged helper daemon and its answer, from the app's
// side: it connects to the daemon's socket, checks that the other end is the
// installed daemon (running as root; its executable the installed one, as far
// as a user's process may see a root process's executable), sends the request
// and waits for the reply until the deadline.
struct HelperExchange {
    enum class Kind {
        reply,     // the daemon answered
        error,     // no connection, a peer that is not the daemon, a lost or garbled reply
        timedOut,  // no answer before the deadline
    };
    Kind kind = Kind::error;
    VorloHelperProtocol::Reply reply;
    std::string error;

    static HelperExchange send(const VorloHelperProtocol::Request& request,
                               std::chrono::duration<double> timeout, const std::string& socketPath,
                               const std::string& daemonExecutable);

    // The installed daemon's socket and executable.
    static std::string liveSocketPath();
    static std::string liveDaemonExecutable();
};

}  // namespace vorlo
