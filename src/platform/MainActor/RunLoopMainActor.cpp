/*
 * Runs posted tasks and steady-clock timers on whichever thread drives the loop. Other threads add
 * work under the mutex and then signal the condition variable, which wakes a sleeping runOnce() to
 * look again. Tasks run with the mutex released, so they can post, cancel or stop.
 */
#include "platform/MainActor/RunLoopMainActor.hpp"

#include <memory>

namespace vorlo {

void RunLoopMainActor::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(task));
    }
    wake_.notify_one();
}

ScheduledWork RunLoopMainActor::postAfter(Duration delay, Task task) {
    std::pair<Clock::time_point, std::uint64_t> key;
    {
        std::lock_guard lock(mutex_);
        key = {Clock::now() + std::max(delay, Duration::zero()), nextSequence_++};
        timers_.emplace(key, std::move(task));
    }
    wake_.notify_one();
    auto cancel = std::make_shared<std::function<void()>>([this, key] {
        // Declared before the lock, so the task is destroyed after the mutex is released;
        // destroying its captures may run code that calls back into this actor.
        Task dropped;
        std::lock_guard lock(mutex_);
        if (auto found = timers_.find(key); found != timers_.end()) {
            dropped = std::move(found->second);
            timers_.erase(found);
        }
    });
    return ScheduledWork(std::move(cancel));
}

bool RunLoopMainActor::isMainThread() const {
    std::lock_guard lock(mutex_);
    return owner_ == std::this_thread::get_id();
}

void RunLoopMainActor::run() {
    while (runOnce(Clock::time_point::max())) {
    }
}

void RunLoopMainActor::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

bool RunLoopMainActor::runOnce(Clock::time_point deadline) {
    Task task;
    {
        std::unique_lock lock(mutex_);
        owner_ = std::this_thread::get_id();
        for (;;) {
            // Tested before the queues, so work still waiting at a stop is not run. Nothing sets
            // the flag back, so later runs return at once.
            if (stopped_) {
                return false;
            }
            if (!ready_.empty()) {
                task = std::move(ready_.front());
                ready_.pop_front();
                break;
            }
            const auto now = Clock::now();
            if (!timers_.empty() && timers_.begin()->first.first <= now) {
                task = std::move(timers_.begin()->second);
                timers_.erase(timers_.begin());
                break;
            }
            if (now >= deadline) {
                return false;
            }
            // Sleeps until the nearer of deadline and first timer: with a timer due in 5 ms and a
            // deadline in 20, about 5, unless a signal comes earlier.
            const auto until =
                timers_.empty() ? deadline : std::min(deadline, timers_.begin()->first.first);
            if (until == Clock::time_point::max()) {
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, until);
            }
        }
    }
    task();
    return true;
}

}  // namespace vorlo
