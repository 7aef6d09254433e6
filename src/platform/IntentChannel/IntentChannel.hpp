#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// How a launch asking for an outside action (a script, a launcher, a
// keyboard shortcut) reaches the running app and waits for its answer: a
// per-user Unix socket beside the one-instance socket, closed to other users
// (the folder is private and every peer's uid is checked). A request is a
// list of texts; the answer a text and an exit status.
class IntentChannel {
  public:
    struct Answer {
        std::string text;
        int status = 0;
    };
    // Answers one request; may be called later, from the event loop.
    using Reply = std::function<void(const Answer&)>;

    explicit IntentChannel(int fd, std::string socketPath);
    ~IntentChannel();
    IntentChannel(const IntentChannel&) = delete;
    IntentChannel& operator=(const IntentChannel&) = delete;

    // Listens at `socketPath` (replacing a dead listener's socket); nothing
    // when the folder is not private to this user or the socket cannot be made.
    static std::unique_ptr<IntentChannel> listen(const std::string& socketPath);
    // "intents" beside the one-instance socket.
    static std::string defaultSocketPath();

    // The listening socket (non-blocking), for the event loop to watch.
    int fd() const { return fd_; }
    // Accepts the waiting requests. A peer of another user, or a request
    // that is too long, stalls or is not a list of texts, is closed at once.
    // Each request's `reply` writes the answer and closes the connection.
    void acceptPending(const std::function<void(std::vector<std::string>, Reply)>& handle);

    // Sends `request` to the app listening at `socketPath` and waits (up to
    // `patience`) for its answer; nothing when nobody listens there.
    static std::optional<Answer> ask(const std::string& socketPath,
                                     const std::vector<std::string>& request,
                                     std::chrono::milliseconds patience);

    static constexpr std::size_t maxMessageBytes = 64 * 1024;

  private:
    int fd_;
    std::string socketPath_;
};

}  // namespace vorlo
