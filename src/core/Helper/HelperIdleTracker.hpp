#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace vorlo {

// Ends the helper daemon once it has been idle for `idleInterval` seconds: no
// connection open and no request in progress. Every acquire and every arming
// bumps a generation, so only the idle check of the latest arming can fire,
// and only when nothing was acquired since. Safe from any thread; `schedule`
// and `onIdle` never run under the lock.
class HelperIdleTracker {
  public:
    // Runs the closure once, `delay` seconds from now.
    using Schedule = std::function<void(double delay, std::function<void()>)>;

    // Without a schedule the tracker runs its checks on a timer thread of its own.
    HelperIdleTracker(double idleInterval, std::function<void()> onIdle, Schedule schedule = {});
    ~HelperIdleTracker();
    HelperIdleTracker(const HelperIdleTracker&) = delete;
    HelperIdleTracker& operator=(const HelperIdleTracker&) = delete;

    // Arms the first check, so an unused daemon ends too.
    void start();
    // A hold; false (and nothing changed) once the daemon is exiting.
    bool acquire();
    // Gives a hold back (never below zero); the last one arms a check.
    void release();

    std::int64_t holds() const;
    // Whether an idle check decided to end the daemon.
    bool isExiting() const;

  private:
    std::function<void()> armLocked();
    void idleCheck(std::int64_t generation);
    void timerLoop(std::stop_token stop);

    mutable std::mutex lock_;
    std::int64_t holds_ = 0;
    std::int64_t generation_ = 0;
    bool exiting_ = false;
    double idleInterval_;
    Schedule schedule_;
    std::function<void()> onIdle_;

    // The default schedule's pending closures by due time.
    std::mutex timerLock_;
    std::condition_variable_any timerWake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers_;
    std::jthread timer_;
};

}  // namespace vorlo
