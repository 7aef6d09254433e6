#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Expected/Expected.hpp"

// The road between the app and its privileged helper: a Unix-domain stream
// socket (under /run, opened by systemd for the daemon), one message per line.
// Each end checks the other on the connected socket itself: the kernel's
// credentials of the peer, and the executable the peer runs.
namespace vorlo {

// The process at the other end of a connected socket, as the kernel reports it.
struct HelperPeer {
    uid_t uid = 0;
    gid_t gid = 0;
    pid_t pid = 0;
    // The process's start time (clock ticks after boot), which names it
    // together with its pid.
    std::uint64_t startTime = 0;
    // The short name the kernel keeps for it (at most 15 bytes; readable by
    // anyone).
    std::string name;
    // The executable it runs; empty when this process may not see it (a
    // process of another user, to anyone but root).
    std::string executablePath;
    dev_t executableDevice = 0;
    ino_t executableInode = 0;

    // The peer of `socketFD`; nothing when it cannot be told for sure (the
    // process ended, or its pid went to another process while it was read).
    static std::optional<HelperPeer> of(int socketFD);

    // The peer runs the program installed at `installedPath` (the same file),
    // and that file belongs to root and is writable by no one else: the stand-in
    // for a code signature.
    bool runsInstalledExecutable(const std::string& installedPath) const;

    // As far as an unprivileged process can tell that a root peer runs the
    // program at `installedPath`: its executable when visible, else its
    // kernel name.
    bool seemsToRun(const std::string& installedPath) const;
};

// One connected socket carrying lines. Closes the socket when it goes away.
class HelperChannel {
  public:
    explicit HelperChannel(int fd) : fd_(fd) {}
    ~HelperChannel();
    HelperChannel(HelperChannel&& other) noexcept;
    HelperChannel& operator=(HelperChannel&& other) noexcept;
    HelperChannel(const HelperChannel&) = delete;
    HelperChannel& operator=(const HelperChannel&) = delete;

    int fd() const { return fd_; }

    // Sends one line (the newline is added); `sent`, when given, is called
    // each time the peer took some of it.
    bool writeLine(const std::string& line, std::chrono::steady_clock::time_point deadline,
                   const std::function<void()>& sent = {});
    // The next line, without its newline; nothing at the end of the stream, on
    // an error, past `maxBytes` or at the deadline (none: wait as long as it
    // takes).
    std::optional<std::string> readLine(
        std::size_t maxBytes,
        std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

    // Connects to the socket at `path`; the error text when it cannot.
    static Expected<HelperChannel, std::string> connect(const std::string& path);

  private:
    int fd_;
    std::string pending_;
};

namespace HelperSocket {

// The socket systemd opens for the daemon.
inline constexpr const char* systemPath = "/run/local.glimbrook.vavez.orvell.helper.socket";

// Where the daemon listens: systemPath through the locations table.
std::string defaultPath();

// The listening socket systemd handed to this process (socket activation),
// or nothing.
std::optional<int> activated();

// A listening socket bound at `path` (a stale socket there is replaced), open
// to every local user: who may talk is decided per connection. The error
// text when it cannot be made.
Expected<int, std::string> listenAt(const std::string& path);

}  // namespace HelperSocket

}  // namespace vorlo
