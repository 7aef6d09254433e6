#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

// The listening end of the one running instance: other launches of the app by
// the same user connect to it and hand over their arguments.
class AppInstanceServer {
  public:
    AppInstanceServer(int fd, std::string socketPath);
    ~AppInstanceServer();
    AppInstanceServer(const AppInstanceServer&) = delete;
    AppInstanceServer& operator=(const AppInstanceServer&) = delete;

    // The listening socket (non-blocking), for the event loop to watch.
    int fd() const { return fd_; }
    const std::string& socketPath() const { return socketPath_; }

    // Accepts every waiting connection and returns the argument lists handed
    // over, in order. A connection from another user, one that sends more than
    // `maxMessageBytes`, stalls, or sends anything but a list of texts is
    // closed without an answer and left out.
    std::vector<std::vector<std::string>> acceptPending();

    static constexpr std::size_t maxMessageBytes = 256 * 1024;

  private:
    int fd_;
    std::string socketPath_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

namespace AppInstance {

enum class Role {
    // This process is the one instance; the server is listening.
    primary,
    // Another instance took the arguments; this process should end.
    handedOff,
    // Neither: the socket folder is unsafe or the other instance did not
    // answer. The app runs on its own, without hand-over.
    failed,
};

struct Claim {
    Role role = Role::failed;
    std::unique_ptr<AppInstanceServer> server;  // only for `primary`
};

// "$XDG_RUNTIME_DIR/local.glimbrook.vavez.orvell.app/instance", or under
// "/tmp/local.glimbrook.vavez.orvell.app-<uid>/" without a runtime folder.
std::string defaultSocketPath();

// Becomes the one instance for `socketPath`, or hands `arguments` to the one
// that listens there. The socket's folder is created with mode 0700 and must
// be a real folder owned by this user with no access for others; a socket
// left behind by an instance that died is replaced. Concurrent claims are
// serialised with a lock file beside the socket.
Claim claim(const std::string& socketPath, const std::vector<std::string>& arguments);

}  // namespace AppInstance
}  // namespace vorlo
