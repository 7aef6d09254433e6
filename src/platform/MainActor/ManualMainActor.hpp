#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// A main actor driven by hand, with a virtual clock: work runs only inside
// runUntilIdle() or advance(), on the calling thread, so timed behaviour is
// tested deterministically and without sleeping.
class ManualMainActor final : public MainActor {
  public:
    ManualMainActor();

    void post(Task task) override;
    ScheduledWork postAfter(Duration delay, Task task) override;
    bool isMainThread() const override;

    // Runs posted work (and timers that are due) until nothing is left to run now.
    // Returns the number of tasks run.
    std::size_t runUntilIdle();
    // Moves the virtual clock forward, running each timer at its due time in order.
    std::size_t advance(Duration by);
    // The virtual time elapsed since construction.
    Duration now() const;
    // Number of timers still waiting.
    std::size_t pendingTimers() const;

  private:
    struct Timer {
        Duration due;
        std::uint64_t sequence;
        Task task;
    };
    bool runOneReady();

    mutable std::mutex mutex_;
    std::deque<Task> ready_;
    std::map<std::pair<Duration::rep, std::uint64_t>, Task> timers_;
    Duration now_{0};
    std::uint64_t nextSequence_ = 0;
    std::thread::id owner_;
};

}  // namespace vorlo
