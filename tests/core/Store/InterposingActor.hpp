#pragma once

#include <mutex>
#include <utility>

#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo::testing {

// Hands everything on to the fixture's actor. Once given a step, it runs
// that step ahead of the next task posted: a task that gives the main actor
// back meets the step before its next turn.
class InterposingActor final : public MainActor {
  public:
    explicit InterposingActor(ManualMainActor& inner) : inner_(inner) {}

    void before(Task step) {
        std::lock_guard lock(mutex_);
        step_ = std::move(step);
    }
    int posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }

    void post(Task task) override {
        Task step;
        {
            std::lock_guard lock(mutex_);
            ++posts_;
            step = std::exchange(step_, nullptr);
        }
        if (step) {
            inner_.post(std::move(step));
        }
        inner_.post(std::move(task));
    }
    ScheduledWork postAfter(Duration delay, Task task) override {
        return inner_.postAfter(delay, std::move(task));
    }
    bool isMainThread() const override { return inner_.isMainThread(); }

  private:
    ManualMainActor& inner_;
    mutable std::mutex mutex_;
    Task step_;
    int posts_ = 0;
};

}  // namespace vorlo::testing
