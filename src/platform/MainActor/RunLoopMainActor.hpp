#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// A main actor without a toolkit: work runs on the thread that calls run()
// (or runUntil()), in the order it was posted, and timers at their due time on
// the steady clock. While nothing is due the thread sleeps: an idle loop
// costs no processor time.
class RunLoopMainActor final : public MainActor {
  public:
    void post(Task task) override;
    ScheduledWork postAfter(Duration delay, Task task) override;
    bool isMainThread() const override;

    // Runs work until stop() is called.
    void run();
    // Ends run() once the work that runs now returns; callable from any thread.
    void stop();
    // Runs work until `done` holds (checked after each piece of work) or the
    // time passes; whether `done` held.
    template <class Predicate>
    bool runUntil(Predicate done, std::chrono::steady_clock::duration timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (!runOnce(deadline)) {
                return done();
            }
        }
        return true;
    }

  private:
    using Clock = std::chrono::steady_clock;
    // Runs one piece of work, waiting for it until `deadline`; false when the
    // deadline passed or the loop was stopped.
    bool runOnce(Clock::time_point deadline);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> ready_;
    std::map<std::pair<Clock::time_point, std::uint64_t>, Task> timers_;
    std::uint64_t nextSequence_ = 0;
    bool stopped_ = false;
    std::thread::id owner_;
};

}  // namespace vorlo
