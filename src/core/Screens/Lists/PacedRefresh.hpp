#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// Keeps a long list's refreshes to a share of the main thread while it is
// paced (a scan is publishing into it): a refresh asked for sooner than
// `spacing` times the last refresh's own time after that one ended runs
// then, once, on the main actor, whatever else was asked meanwhile. Asked
// while not paced, it runs at once, taking the place of one that waits. So a
// list that costs more as it grows is refreshed less often, and the main
// thread keeps most of its time for the scan and the window.
class PacedRefresh {
  public:
    using Clock = std::chrono::steady_clock;
    // A list refreshed at most every three times its cost takes at most a
    // quarter of the main thread.
    static constexpr int spacing = 3;
    // No more often than a frame is drawn.
    static constexpr std::chrono::milliseconds shortestWait{16};
    // A refresh that built many changed rows took long for them, not for the
    // list's length: the next one waits no longer than this, so the rows
    // changed meanwhile stay few and the list stays close to the store.
    static constexpr std::chrono::milliseconds longestWait{50};

    explicit PacedRefresh(std::function<void()> refresh,
                          std::function<Clock::time_point()> now = Clock::now);
    ~PacedRefresh();
    PacedRefresh(const PacedRefresh&) = delete;
    PacedRefresh& operator=(const PacedRefresh&) = delete;

    void request(bool paced);
    bool isWaiting() const { return waiting_; }

  private:
    void run();

    std::function<void()> refresh_;
    std::function<Clock::time_point()> now_;
    Clock::time_point readyAt_{};
    ScheduledWork scheduled_;
    bool waiting_ = false;
};

}  // namespace vorlo
