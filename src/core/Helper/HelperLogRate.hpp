#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// How much each peer may add to the helper daemon's log. Any local user may
// send requests as fast as the daemon answers them, and each refusal is a
// line: past a few lines, or a few kilobytes, within a while, a peer's lines
// are counted instead of written, and one summary says how many were left out
// once that while ends. A flood then fills no more than a few lines, and the
// approvals (never limited) still stand out. Peers are told apart by user id,
// an unknown peer being one of its own. Safe to use from any thread.
class HelperLogRate {
  public:
    using Clock = std::chrono::steady_clock;
    using Peer = std::optional<uid_t>;

    HelperLogRate(std::size_t linesPerWindow, std::size_t bytesPerWindow, Clock::duration window)
        : linesPerWindow_(linesPerWindow), bytesPerWindow_(bytesPerWindow), window_(window) {}

    // What to write for one more `line` of `peer`'s at `now`: the summary of
    // its last window when that ended with lines left out, then the line
    // unless it would pass its window's lines or bytes.
    std::vector<std::string> lines(const Peer& peer, const std::string& line,
                                   Clock::time_point now);

    // The summaries of the windows ended by `now` (every window when `all`,
    // as the daemon ends) in which lines were left out; those windows close.
    std::vector<std::string> endedWindows(Clock::time_point now, bool all = false);

    // Forgets every window.
    void reset();

  private:
    struct Window {
        Clock::time_point start;
        std::size_t written = 0;
        std::size_t writtenBytes = 0;
        std::size_t leftOut = 0;
    };

    // "peer uid 501: 27880 lines left out of the log in 10 s"
    std::string summary(const Peer& peer, const Window& window, Clock::time_point end) const;

    std::size_t linesPerWindow_;
    std::size_t bytesPerWindow_;
    Clock::duration window_;
    std::mutex lock_;
    std::map<Peer, Window> windows_;
};

}  // namespace vorlo
