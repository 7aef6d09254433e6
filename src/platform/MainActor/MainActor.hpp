#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vorlo {

// A handle to work scheduled with MainActor::postAfter. Cancelling it before the
// work runs means the work never runs; cancelling afterwards does nothing.
class ScheduledWork {
  public:
    ScheduledWork() = default;
    explicit ScheduledWork(std::shared_ptr<std::function<void()>> cancel)
        : cancel_(std::move(cancel)) {}
    void cancel() const {
        if (cancel_ && *cancel_) {
            (*cancel_)();
        }
    }
    explicit operator bool() const { return cancel_ != nullptr; }

  private:
    std::shared_ptr<std::function<void()>> cancel_;
};

// The executor all user-visible state lives on. The desktop app runs it on the
// Qt event loop; tests use ManualMainActor with a virtual clock.
class MainActor {
  public:
    using Task = std::function<void()>;
    using Duration = std::chrono::nanoseconds;

    virtual ~MainActor() = default;

    // Schedules work to run on the main actor; callable from any thread.
    virtual void post(Task task) = 0;
    // Schedules work to run after a delay; callable from any thread.
    virtual ScheduledWork postAfter(Duration delay, Task task) = 0;
    // True on the thread the main actor runs its work on.
    virtual bool isMainThread() const = 0;

    // The process's main actor. Set once by the app (or by a test) at start-up.
    static MainActor& shared();
    static void setShared(MainActor* actor);
    // Posts to the installed main actor; false (and nothing runs) when none
    // is installed, as for a bus signal that arrives after the app or a
    // test took its actor away.
    static bool postIfInstalled(Task task);
    // Whether the calling thread is the installed main actor's; false when no
    // main actor is installed (the helper daemon, plain tests).
    static bool isOnMainThread();
};

}  // namespace vorlo
