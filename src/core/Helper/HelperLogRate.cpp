/*
 * Limits log text per peer with a window that opens at the peer's first line and is closed by a
 * later call, not by a timer. `lines` closes the peer's own expired window before it judges a
 * line, while `endedWindows` sweeps up those of peers that went quiet. Whichever comes first
 * reports the lines left out and erases the window; both hold the same lock, so a count is
 * reported once.
 */
#include "core/Helper/HelperLogRate.hpp"

#include <algorithm>

namespace vorlo {

std::vector<std::string> HelperLogRate::lines(const Peer& peer, const std::string& line,
                                              Clock::time_point now) {
    std::lock_guard guard(lock_);
    std::vector<std::string> written;
    auto found = windows_.find(peer);
    if (found != windows_.end() && now - found->second.start >= window_) {
        if (found->second.leftOut > 0) {
            written.push_back(summary(peer, found->second, now));
        }
        windows_.erase(found);
        found = windows_.end();
    }
    if (found == windows_.end()) {
        found = windows_.emplace(peer, Window{now}).first;
    }
    Window& window = found->second;
    // `writtenBytes` never passes `bytesPerWindow_`, so the subtraction cannot wrap. A line too
    // long for the bytes left is only counted, yet a shorter one after it may still be written.
    if (window.written < linesPerWindow_ && line.size() <= bytesPerWindow_ - window.writtenBytes) {
        ++window.written;
        window.writtenBytes += line.size();
        written.push_back(line);
    } else {
        ++window.leftOut;
    }
    return written;
}

std::vector<std::string> HelperLogRate::endedWindows(Clock::time_point now, bool all) {
    std::lock_guard guard(lock_);
    std::vector<std::string> summaries;
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (!all && now - it->second.start < window_) {
            ++it;
            continue;
        }
        if (it->second.leftOut > 0) {
            summaries.push_back(summary(it->first, it->second, now));
        }
        it = windows_.erase(it);
    }
    return summaries;
}

void HelperLogRate::reset() {
    std::lock_guard guard(lock_);
    windows_.clear();
}

// Rounds the span up and caps it at the window's length: with a window of 10 s, 3.2 s reads as 4 s
// and 45 s as 10 s.
std::string HelperLogRate::summary(const Peer& peer, const Window& window,
                                   Clock::time_point end) const {
    // A window closed early (the daemon ending) counts the time it lasted.
    const auto span =
        std::chrono::ceil<std::chrono::seconds>(std::min(end - window.start, window_));
    const std::string who =
        peer ? "peer uid " + std::to_string(*peer) : std::string("unknown peers");
    return who + ": " + std::to_string(window.leftOut) +
           (window.leftOut == 1 ? " line" : " lines") + " left out of the log in " +
           std::to_string(span.count()) + " s";
}

}  // namespace vorlo
