/*
 * Queues posted tasks and keeps delayed ones in a map ordered by due time on a virtual clock,
 * which only advance() moves. One mutex guards the queue, the timers and the clock. Every task is
 * taken out under that lock and run by runOneReady() after it is released, so a task may post or
 * cancel further work.
 */
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {

ManualMainActor::ManualMainActor() : owner_(std::this_thread::get_id()) {}

void ManualMainActor::post(Task task) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
}

ScheduledWork ManualMainActor::postAfter(Duration delay, Task task) {
    std::lock_guard lock(mutex_);
    if (delay < Duration::zero()) {
        delay = Duration::zero();
    }
    // The sequence number keeps timers with equal due times distinct and in the order they were
    // scheduled.
    auto key = std::make_pair((now_ + delay).count(), nextSequence_++);
    timers_.emplace(key, std::move(task));
    auto cancel = std::make_shared<std::function<void()>>([this, key] {
        std::lock_guard inner(mutex_);
        timers_.erase(key);
    });
    return ScheduledWork(std::move(cancel));
}

bool ManualMainActor::isMainThread() const {
    return std::this_thread::get_id() == owner_;
}

bool ManualMainActor::runOneReady() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (ready_.empty()) {
            // Timers get a turn only once the posted queue is empty.
            auto first = timers_.begin();
            if (first == timers_.end() || first->first.first > now_.count()) {
                return false;
            }
            task = std::move(first->second);
            timers_.erase(first);
        } else {
            task = std::move(ready_.front());
            ready_.pop_front();
        }
    }
    task();
    return true;
}

std::size_t ManualMainActor::runUntilIdle() {
    std::size_t count = 0;
    while (runOneReady()) {
        ++count;
    }
    return count;
}

std::size_t ManualMainActor::advance(Duration by) {
    Duration target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + by;
    }
    std::size_t count = runUntilIdle();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            auto first = timers_.begin();
            if (first == timers_.end() || first->first.first > target.count()) {
                now_ = target;
                break;
            }
            // The clock stops at each due time, so a task sees its own moment. From 0 with timers
            // at 10 and 30, advance(20) runs the first at 10, then ends at 20.
            now_ = Duration(first->first.first);
        }
        count += runUntilIdle();
    }
    return count + runUntilIdle();
}

MainActor::Duration ManualMainActor::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ManualMainActor::pendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

}  // namespace vorlo
