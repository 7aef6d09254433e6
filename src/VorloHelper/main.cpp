#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Helper/HelperConnectionAdmission.hpp"
#include "core/Helper/HelperListenerDelegate.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/HelperConnection/HelperConnection.hpp"
#include "platform/HelperConnection/RootOwnedPath.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "platform/Sanitizers/Sanitizers.hpp"

// The privileged helper daemon: systemd starts it as root on the first
// connection to its socket; it answers the app's requests and ends itself
// once idle, to be started again by the next connection.
//
// Whoever starts it may point it elsewhere (tests do): --socket PATH listens
// there instead of the socket systemd hands over, --app-executable PATH names
// the only program allowed to talk to it, --system-root DIR resolves system
// folders under DIR, --idle-seconds N ends it after N idle seconds (30).

namespace {

struct Options {
    std::string socketPath;
    std::string appExecutable;
    double idleSeconds = 30.0;
};

bool parse(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--socket") {
            options.socketPath = value;
        } else if (flag == "--app-executable") {
            options.appExecutable = value;
        } else if (flag == "--system-root") {
            vorlo::Locations::setSystemRoot(value);
        } else if (flag == "--idle-seconds") {
            options.idleSeconds = std::atof(value.c_str());
        } else {
            return false;
        }
    }
    return true;
}

// A reply the peer has taken nothing of for this long holds its place
// without using it, as a silent connection does: it may give way to another
// user's. The app reads its reply as soon as it comes. A reply that reports
// moves already made is the only word the peer gets of them: it is kept
// through a longer pause (a busy client, a paused debugger), still bounded
// by the reply's own deadline.
constexpr auto unreadReplyLimit = std::chrono::seconds(2);
constexpr auto unreadMovesReplyLimit = std::chrono::seconds(10);

// Where a connection's request stands. A silent connection either gets its
// request heard or gives way to another user's, never both; a reply being
// written may give way once it stalls. A connection hung up holds no place,
// even while its thread still gives memory back.
enum class Stage { silent, heard, replying, givenWay, hungUp };

// One accepted connection and the thread that serves it. Only the loop closes
// the socket (when it drops the entry, after the thread ended), so the loop may
// shut it down at any time without meeting a descriptor number reused.
struct Connection {
    uid_t uid = 0;
    vorlo::HelperChannel channel{-1};
    std::atomic<Stage> stage{Stage::silent};
    // When the peer last took some of its reply (the steady clock's count).
    std::atomic<std::chrono::steady_clock::rep> replyMovedAt{0};
    // Whether the reply reports items the daemon moved.
    std::atomic<bool> replyReportsMoves{false};
    std::atomic<bool> done{false};
    std::jthread thread;
};

// Moves a connection on from `from`; false when it had already moved on.
bool moveOn(Connection& connection, Stage from, Stage next) {
    return connection.stage.compare_exchange_strong(from, next);
}

// Notes that the peer took some of its reply (or that the reply starts).
void replyMoved(Connection& connection, bool reportsMoves) {
    connection.replyReportsMoves = reportsMoves;
    connection.replyMovedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    moveOn(connection, Stage::heard, Stage::replying);
}

// The connection, at `stage`, holds its place without using it: it is
// silent, or its reply has lain unread too long.
bool isIdle(const Connection& connection, Stage stage, std::chrono::steady_clock::time_point now) {
    if (stage == Stage::silent) {
        return true;
    }
    const std::chrono::steady_clock::time_point moved{
        std::chrono::steady_clock::duration(connection.replyMovedAt.load())};
    const auto limit = connection.replyReportsMoves ? unreadMovesReplyLimit : unreadReplyLimit;
    return stage == Stage::replying && now - moved >= limit;
}

// A sanitizer brings an allocator of its own, which the C library's
// allocator calls below do not know (its trim walks heaps that were never
// set up): under one they are left out.
constexpr bool usesLibraryAllocator = !vorlo::builtWithShadowMemorySanitizer;

// Any local user may send the daemon a request of megabytes: its memory
// should go back to the system once the request is answered, not stay with
// the process until it exits. Fixed thresholds keep the allocator from
// raising them after the first large buffer, so large buffers are always
// mapped and unmapped on their own and free space at the top of a heap is
// given back at once; the rest is given back after each request.
void keepMemoryReturnable() {
    if constexpr (usesLibraryAllocator) {
        constexpr int bytes = 128 * 1024;
        ::mallopt(M_MMAP_THRESHOLD, bytes);
        ::mallopt(M_TRIM_THRESHOLD, bytes);
    }
}

void returnFreedMemory() {
    if constexpr (usesLibraryAllocator) {
        ::malloc_trim(0);
    }
}

// Serves the connection's one request, hangs up, and gives what the request
// took back to the system.
void serveOnce(vorlo::HelperListenerDelegate& delegate, Connection& connection) {
    delegate.serve(
        connection.channel, connection.uid,
        [&connection] { return moveOn(connection, Stage::silent, Stage::heard); },
        [&connection](bool reportsMoves) { replyMoved(connection, reportsMoves); });
    ::shutdown(connection.channel.fd(), SHUT_RDWR);
    connection.stage = Stage::hungUp;
    returnFreedMemory();
    connection.done = true;
}

// The user id the kernel reports for the peer of `fd`, or nothing.
std::optional<uid_t> peerUID(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return std::nullopt;
    }
    return credentials.uid;
}

// The connections that still count against the limits, oldest first: not
// hung up, and not given way to another.
std::vector<Connection*> counted(std::list<Connection>& connections) {
    std::vector<Connection*> open;
    for (Connection& c : connections) {
        const Stage stage = c.stage;
        if (!c.done && stage != Stage::givenWay && stage != Stage::hungUp) {
            open.push_back(&c);
        }
    }
    return open;
}

// Whether a connection from `uid` may be served now; an idle connection that
// gives way to it is hung up.
bool admit(std::list<Connection>& connections, uid_t uid) {
    using Admission = vorlo::HelperConnectionAdmission;
    static const Admission admission(Admission::daemonConnections,
                                     Admission::daemonConnectionsPerUser);
    const std::vector<Connection*> open = counted(connections);
    const auto now = std::chrono::steady_clock::now();
    std::vector<vorlo::HelperConnectionAdmission::Open> described;
    std::vector<Stage> stages;
    for (const Connection* c : open) {
        // The stage the decision saw is the one it may end.
        stages.push_back(c->stage);
        described.push_back({c->uid, isIdle(*c, stages.back(), now)});
    }
    const auto decision = admission.decide(described, uid);
    if (!decision.admitted || !decision.replaced) {
        return decision.admitted;
    }
    Connection& replaced = *open[*decision.replaced];
    if (!moveOn(replaced, stages[*decision.replaced], Stage::givenWay)) {
        return false;  // its request arrived meanwhile: it is served
    }
    ::shutdown(replaced.channel.fd(), SHUT_RDWR);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace vorlo;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("local.glimbrook.vavez.orvell.helper 8");
        return 0;
    }
    // It runs as root: only as a program that root alone can change.
    if (const auto open = RootOwnedPath::firstOpenEntry(Bundle::executablePath())) {
        Log::system("VorloHelper: not starting: " + *open +
                    " is missing or may be changed by someone other than root");
        return 78;  // EX_CONFIG
    }
    keepMemoryReturnable();
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--socket PATH] [--app-executable PATH] "
                     "[--system-root DIR] [--idle-seconds N]\n",
                     argv[0]);
        return 64;
    }
    if (options.appExecutable.empty()) {
        options.appExecutable = Bundle::contentsDirectory() + "/MacOS/Glimbrook";
    }
    int listening = -1;
    if (options.socketPath.empty()) {
        if (auto passed = HelperSocket::activated()) {
            listening = *passed;
        } else {
            options.socketPath = HelperSocket::defaultPath();
        }
    }
    if (listening < 0) {
        auto bound = HelperSocket::listenAt(options.socketPath);
        if (!bound) {
            Log::system("VorloHelper: " + bound.error());
            return 1;
        }
        listening = *bound;
    }

    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        return 1;
    }
    HelperListenerDelegate delegate(options.appExecutable, options.idleSeconds, [&wake] {
        Log::system("VorloHelper: idle, exiting until the next request");
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(wake[1], &byte, 1);
    });
    delegate.start();

    std::list<Connection> connections;
    for (;;) {
        pollfd entries[2] = {{listening, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (::poll(entries, 2, 1000) < 0 && errno != EINTR) {
            break;
        }
        connections.remove_if([](const Connection& c) { return c.done.load(); });
        HelperService::logLeftOutLines();
        if (entries[1].revents != 0) {
            break;
        }
        if ((entries[0].revents & POLLIN) == 0) {
            continue;
        }
        const int accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) {
            continue;
        }
        // Only the app talks to the daemon, one request at a time: a flood of
        // connections gets no thread.
        const auto uid = peerUID(accepted);
        if (!uid || !admit(connections, *uid)) {
            ::close(accepted);
            continue;
        }
        Connection& connection = connections.emplace_back();
        connection.uid = *uid;
        connection.channel = HelperChannel(accepted);
        connection.thread =
            std::jthread([&delegate, &connection] { serveOnce(delegate, connection); });
    }
    // Exiting: whatever a peer still sends is never read, and a reply a peer
    // has left unread this long is not waited for, so no open connection
    // keeps the process from ending.
    for (Connection& connection : connections) {
        ::shutdown(connection.channel.fd(), SHUT_RDWR);
    }
    connections.clear();
    HelperService::logLeftOutLines(true);
    if (!options.socketPath.empty()) {
        ::unlink(options.socketPath.c_str());
    }
    return 0;
}
