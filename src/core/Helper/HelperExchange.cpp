/*
 * Carries one request over a fresh connection: connect, check the peer, write one line, read one
 * line, decode it. Each step that fails ends the exchange with its own error text, and nothing is
 * retried. A caller reads kind first, since reply is filled only for Kind::reply.
 */
#include "core/Helper/HelperExchange.hpp"

#include "platform/Bundle/Bundle.hpp"
#include "platform/HelperConnection/HelperConnection.hpp"

namespace vorlo {

namespace {

HelperExchange failed(std::string error) {
    HelperExchange exchange;
    exchange.kind = HelperExchange::Kind::error;
    exchange.error = std::move(error);
    return exchange;
}

}  // namespace

std::string HelperExchange::liveSocketPath() {
    return HelperSocket::defaultPath();
}

std::string HelperExchange::liveDaemonExecutable() {
    return Bundle::contentsDirectory() + "/MacOS/local.glimbrook.vavez.orvell.helper";
}

HelperExchange HelperExchange::send(const VorloHelperProtocol::Request& request,
                                    std::chrono::duration<double> timeout,
                                    const std::string& socketPath,
                                    const std::string& daemonExecutable) {
    // One point in time bounds sending and reading together: of a 10 second timeout, 4 seconds
    // spent sending leave 6 for the reply.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    auto channel = HelperChannel::connect(socketPath);
    if (!channel) {
        return failed(channel.error());
    }
    // Must stay ahead of the write, so that a process that fails the check never receives the
    // request.
    const auto peer = HelperPeer::of(channel->fd());
    if (!peer || peer->uid != 0 || !peer->seemsToRun(daemonExecutable)) {
        return failed("the helper's socket is not served by the installed helper");
    }
    if (!channel->writeLine(VorloHelperProtocol::encode(request), deadline)) {
        return failed("the request could not be sent");
    }
    const auto line = channel->readLine(VorloHelperProtocol::maxMessageBytes, deadline);
    if (!line) {
        // A missing line does not say why it is missing, so the clock tells a late answer from a
        // broken connection.
        if (std::chrono::steady_clock::now() >= deadline) {
            HelperExchange exchange;
            exchange.kind = Kind::timedOut;
            return exchange;
        }
        return failed("the connection to the helper was interrupted");
    }
    // The reply is decoded for the operation that was asked, which the caller's request supplies.
    auto reply = VorloHelperProtocol::decodeReply(request.operation, *line);
    if (!reply) {
        return failed("the helper's reply could not be read");
    }
    HelperExchange exchange;
    exchange.kind = Kind::reply;
    exchange.reply = std::move(*reply);
    return exchange;
}

}  // namespace vorlo
