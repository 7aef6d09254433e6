#pragma once

// A hand-driven main actor that times each unit of work it runs (a turn of the
// app's event loop): the longest one, their total and how many ran; also the
// longest in the thread's CPU time, which on a loaded machine leaves out the
// time the turn waited for a core. Following real time, its clock is the
// time since it was made, and work posted from any thread waits for the
// clock to reach the moment it was posted: as in the app's event loop, a
// producer that keeps posting cannot hold back a timer that is due.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "BenchSupport.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo::bench {

class TimedMainActor final : public MainActor {
  public:
    void post(Task task) override {
        if (followsRealTime_) {
            actor_.postAfter(behindRealTime(), timed(std::move(task)));
        } else {
            actor_.post(timed(std::move(task)));
        }
    }
    ScheduledWork postAfter(Duration delay, Task task) override {
        if (followsRealTime_) {
            delay += behindRealTime();
        }
        return actor_.postAfter(delay, timed(std::move(task)));
    }
    bool isMainThread() const override { return actor_.isMainThread(); }

    std::size_t runUntilIdle() { return actor_.runUntilIdle(); }
    std::size_t advance(Duration by) { return actor_.advance(by); }
    void followRealTime(bool follows) { followsRealTime_ = follows; }
    // How far the clock is behind the time since the actor was made.
    Duration behindRealTime() const {
        return std::max(Duration::zero(),
                        std::chrono::duration_cast<Duration>(Clock::now() - made_) - actor_.now());
    }

    // Work run on the caller's own stack (outside any posted task) counts as
    // one turn too.
    template <class Work>
    void turn(Work&& work) {
        timed(std::forward<Work>(work))();
    }

    double longestTurnMs() const { return longest_ * 1000; }
    double secondLongestTurnMs() const { return second_ * 1000; }
    double longestTurnCpuMs() const { return longestCpu_ * 1000; }
    // Turns longer than a frame at 60 Hz, in wall time and in CPU time.
    std::int64_t turnsOverAFrame() const { return overAFrame_; }
    std::int64_t turnsOverAFrameCpu() const { return overAFrameCpu_; }
    double totalSeconds() const { return total_; }
    std::int64_t turns() const { return turns_; }
    void resetFigures() {
        longest_ = second_ = total_ = longestCpu_ = 0;
        turns_ = overAFrame_ = overAFrameCpu_ = 0;
    }

  private:
    template <class Work>
    Task timed(Work work) {
        return [this, work = std::move(work)]() mutable {
            if (depth_++ > 0) {
                work();  // nested: its time counts in the enclosing turn
                --depth_;
                return;
            }
            const auto start = Clock::now();
            const double cpuStart = threadCpuSeconds();
            work();
            const double elapsed = seconds(Clock::now() - start);
            const double cpu = threadCpuSeconds() - cpuStart;
            longestCpu_ = std::max(longestCpu_, cpu);
            overAFrameCpu_ += cpu > kFrameSeconds ? 1 : 0;
            --depth_;
            if (elapsed > longest_) {
                second_ = longest_;
                longest_ = elapsed;
            } else {
                second_ = std::max(second_, elapsed);
            }
            total_ += elapsed;
            overAFrame_ += elapsed > kFrameSeconds ? 1 : 0;
            ++turns_;
        };
    }

    static double threadCpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    ManualMainActor actor_;
    const Clock::time_point made_ = Clock::now();
    std::atomic<bool> followsRealTime_ = false;
    static constexpr double kFrameSeconds = 0.016;

    int depth_ = 0;
    double longest_ = 0;
    double second_ = 0;
    double total_ = 0;
    double longestCpu_ = 0;
    std::int64_t turns_ = 0;
    std::int64_t overAFrame_ = 0;
    std::int64_t overAFrameCpu_ = 0;
};

}  // namespace vorlo::bench
