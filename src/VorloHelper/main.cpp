#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

constexpr std::size_t maxConnections = 32;
// The app asks one request per connection, and a connection serves one; a
// user holding more than this many at once is refused further ones, so one
// user never locks out another.
constexpr std::size_t maxConnectionsPerUser = 4;

// Where a connection's request stands. A silent connection either gets its
// request heard or gives way to another user's, never both.
enum class Stage { silent, heard, givenWay };

// One accepted connection and the thread that serves it. Only the loop closes
// the socket (when it drops the entry, after the thread ended), so the loop may
// shut it down at any time without meeting a descriptor number reused.
struct Connection {
    uid_t uid = 0;
    vorlo::HelperChannel channel{-1};
    std::atomic<Stage> stage{Stage::silent};
    std::atomic<bool> done{false};
    std::jthread thread;
};

// Moves a connection on from silent; false when it had already moved on.
bool leaveSilence(Connection& connection, Stage next) {
    Stage expected = Stage::silent;
    return connection.stage.compare_exchange_strong(expected, next);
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
    delegate.serve(connection.channel,
                   [&connection] { return leaveSilence(connection, Stage::heard); });
    ::shutdown(connection.channel.fd(), SHUT_RDWR);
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
// ended, and not given way to another.
std::vector<Connection*> counted(std::list<Connection>& connections) {
    std::vector<Connection*> open;
    for (Connection& c : connections) {
        if (!c.done && c.stage != Stage::givenWay) {
            open.push_back(&c);
        }
    }
    return open;
}

// Whether a connection from `uid` may be served now; a silent connection that
// gives way to it is hung up.
bool admit(std::list<Connection>& connections, uid_t uid) {
    static const vorlo::HelperConnectionAdmission admission(maxConnections, maxConnectionsPerUser);
    const std::vector<Connection*> open = counted(connections);
    std::vector<vorlo::HelperConnectionAdmission::Open> described;
    for (const Connection* c : open) {
        described.push_back({c->uid, c->stage == Stage::silent});
    }
    const auto decision = admission.decide(described, uid);
    if (!decision.admitted || !decision.replaced) {
        return decision.admitted;
    }
    Connection& replaced = *open[*decision.replaced];
    if (!leaveSilence(replaced, Stage::givenWay)) {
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
    if (!options.socketPath.empty()) {
        ::unlink(options.socketPath.c_str());
    }
    return 0;
}
