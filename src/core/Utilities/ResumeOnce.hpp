#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace vorlo {

// Resumes one waiting operation at most once when a reply, a time-out and an
// error race to finish it: the first call wins, later calls do nothing. Safe
// from any thread; the continuation runs outside the lock. Share it between
// the racing parties (std::shared_ptr).
template <typename T = void>
class ResumeOnce {
  public:
    using Continuation = std::function<void(T)>;

    explicit ResumeOnce(Continuation continuation) : continuation_(std::move(continuation)) {}
    ResumeOnce(const ResumeOnce&) = delete;
    ResumeOnce& operator=(const ResumeOnce&) = delete;

    void resume(T value) {
        Continuation taken;
        {
            std::lock_guard guard(lock_);
            taken = std::exchange(continuation_, nullptr);
        }
        if (taken) {
            taken(std::move(value));
        }
    }

  private:
    std::mutex lock_;
    Continuation continuation_;
};

template <>
class ResumeOnce<void> {
  public:
    using Continuation = std::function<void()>;

    explicit ResumeOnce(Continuation continuation) : continuation_(std::move(continuation)) {}
    ResumeOnce(const ResumeOnce&) = delete;
    ResumeOnce& operator=(const ResumeOnce&) = delete;

    void resume() {
        Continuation taken;
        {
            std::lock_guard guard(lock_);
            taken = std::exchange(continuation_, nullptr);
        }
        if (taken) {
            taken();
        }
    }

  private:
    std::mutex lock_;
    Continuation continuation_;
};

}  // namespace vorlo
