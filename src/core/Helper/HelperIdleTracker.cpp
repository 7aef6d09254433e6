/*
 * Counts holds and, when none is left, schedules a delayed check that may end the daemon. lock_
 * guards the holds, the generation and the exit decision; timerLock_ guards only the queue of the
 * built-in timer thread. Once exiting_ is set it stays set, so onIdle_ runs at most once.
 */
#include "core/Helper/HelperIdleTracker.hpp"

namespace vorlo {

HelperIdleTracker::HelperIdleTracker(double idleInterval, std::function<void()> onIdle,
                                     Schedule schedule)
    : idleInterval_(idleInterval), schedule_(std::move(schedule)), onIdle_(std::move(onIdle)) {
    // With a schedule supplied, no thread is started, and its closures still point at this
    // tracker, which must outlive them.
    if (!schedule_) {
        schedule_ = [this](double delay, std::function<void()> work) {
            const auto due = std::chrono::steady_clock::now() +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(delay));
            {
                std::lock_guard guard(timerLock_);
                timers_.emplace(due, std::move(work));
            }
            timerWake_.notify_all();
        };
        timer_ = std::jthread([this](std::stop_token stop) { timerLoop(stop); });
    }
}

// Checks still waiting in the queue are dropped. Must not run on the timer thread, so not from
// within onIdle_ there, as a thread cannot join itself.
HelperIdleTracker::~HelperIdleTracker() {
    if (timer_.joinable()) {
        timer_.request_stop();
        timerWake_.notify_all();
        timer_.join();
    }
}

void HelperIdleTracker::timerLoop(std::stop_token stop) {
    std::unique_lock guard(timerLock_);
    while (!stop.stop_requested()) {
        if (timers_.empty()) {
            timerWake_.wait(guard, stop, [this] { return !timers_.empty(); });
            continue;
        }
        const auto due = timers_.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            // The constant false keeps new entries from ending this wait; only the due time or a
            // stop does.
            timerWake_.wait_until(guard, stop, due, [] { return false; });
            continue;
        }
        auto work = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        // Unlocked while the work runs, so that it can queue another check without deadlock.
        guard.unlock();
        work();
        guard.lock();
    }
}

void HelperIdleTracker::start() {
    std::function<void()> arm;
    {
        std::lock_guard guard(lock_);
        arm = armLocked();
    }
    arm();
}

bool HelperIdleTracker::acquire() {
    std::lock_guard guard(lock_);
    if (exiting_) {
        return false;
    }
    ++holds_;
    // Outdates a pending check: start arms 1, acquire makes it 2, release arms 3, so check 1 does
    // nothing even though no hold is left.
    ++generation_;
    return true;
}

void HelperIdleTracker::release() {
    std::function<void()> arm;
    {
        std::lock_guard guard(lock_);
        if (holds_ > 0) {
            --holds_;
        }
        if (holds_ > 0) {
            return;
        }
        arm = armLocked();
    }
    arm();
}

std::int64_t HelperIdleTracker::holds() const {
    std::lock_guard guard(lock_);
    return holds_;
}

bool HelperIdleTracker::isExiting() const {
    std::lock_guard guard(lock_);
    return exiting_;
}

// Call with lock_ held and run the result after unlocking, since a schedule may run the check at
// once and the check takes lock_.
std::function<void()> HelperIdleTracker::armLocked() {
    const std::int64_t generation = ++generation_;
    return [this, generation] {
        schedule_(idleInterval_, [this, generation] { idleCheck(generation); });
    };
}

void HelperIdleTracker::idleCheck(std::int64_t generation) {
    {
        std::lock_guard guard(lock_);
        if (exiting_ || holds_ != 0 || generation_ != generation) {
            return;
        }
        // Set under the same lock as the test, so no acquire can succeed between the decision and
        // onIdle_.
        exiting_ = true;
    }
    onIdle_();
}

}  // namespace vorlo
