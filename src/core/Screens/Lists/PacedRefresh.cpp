/*
 * Runs a refresh at once or leaves a single one waiting on the main actor, and times each run to
 * set when the next paced one may start.
 */
#include "core/Screens/Lists/PacedRefresh.hpp"

#include <algorithm>
#include <utility>

namespace vorlo {

PacedRefresh::PacedRefresh(std::function<void()> refresh, std::function<Clock::time_point()> now)
    : refresh_(std::move(refresh)), now_(std::move(now)) {}

PacedRefresh::~PacedRefresh() {
    // The waiting work captures this object, so it must not outlive it.
    scheduled_.cancel();
}

void PacedRefresh::request(bool paced) {
    if (waiting_) {
        if (paced) {
            return;  // the refresh that waits shows this too
        }
        scheduled_.cancel();
        waiting_ = false;
    }
    const Clock::time_point now = now_();
    if (!paced || now >= readyAt_) {
        run();
        return;
    }
    waiting_ = true;
    scheduled_ = MainActor::shared().postAfter(readyAt_ - now, [this] {
        waiting_ = false;
        run();
    });
}

void PacedRefresh::run() {
    const Clock::time_point start = now_();
    refresh_();
    const Clock::time_point end = now_();
    // A 10 ms refresh gives a wait of 30 ms; 2 ms gives 6, raised to 16; 40 ms gives 120, cut to
    // 50.
    readyAt_ =
        end + std::clamp<Clock::duration>(spacing * (end - start), shortestWait, longestWait);
}

}  // namespace vorlo
