#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "platform/MainActor/MainActor.hpp"

// Coroutine tasks on the main actor: the store's scans, flushes and follow-up
// work are written as `MainTask` coroutines that suspend at their awaits (a
// sleep, another task, the next stream event, work done off the main actor)
// and resume on the main actor, one at a time.
//
// A root task is started with `TaskScope::spawn` and owned by the scope; an
// awaited child runs inside its parent's root task and shares its
// cancellation. Destroying the scope destroys every unfinished root task: a
// task held by an object that is gone simply never resumes.
namespace vorlo {

class TaskScope;

// The state of one root task, shared by every coroutine frame that runs in it.
class TaskState {
  public:
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

    // Registers work to run (on the main actor) when the task is cancelled;
    // returns a key for `removeCancelHook`.
    std::uint64_t addCancelHook(std::function<void()> hook);
    void removeCancelHook(std::uint64_t key);
    // Registers work to run when the task ends (at once when it has ended).
    void onFinish(std::function<void()> callback);

    void cancel();

  private:
    friend class TaskScope;
    friend struct MainTaskFinal;

    bool cancelled_ = false;
    bool finished_ = false;
    bool destroyed_ = false;
    std::uint64_t nextHook_ = 0;
    std::map<std::uint64_t, std::function<void()>> cancelHooks_;
    std::vector<std::function<void()>> finishCallbacks_;
    std::coroutine_handle<> root_;
    TaskScope* scope_ = nullptr;

  public:
    bool isDestroyed() const { return destroyed_; }
};

// The task whose coroutine runs right now on the main actor (none outside one).
TaskState* currentTaskState();
// Whether the task running now has been cancelled.
bool currentTaskIsCancelled();

// Resumes `handle` as part of `task`, unless the task is gone.
void resumeTask(const std::weak_ptr<TaskState>& task, std::coroutine_handle<> handle);
// The same, from the main actor's queue (callable from any thread).
void postResumeTask(std::weak_ptr<TaskState> task, std::coroutine_handle<> handle);

// Work that resumes `waiter` from the main actor's queue as part of its task
// (callable from any thread): what an awaiter leaves behind when it suspends.
template <class P>
std::function<void()> laterResumption(std::coroutine_handle<P> waiter) {
    std::weak_ptr<TaskState> owner = waiter.promise().task;
    return [owner, waiter] { postResumeTask(owner, waiter); };
}

struct MainTaskPromiseBase {
    std::shared_ptr<TaskState> task;
    std::coroutine_handle<> continuation;
    bool isRoot = false;

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::terminate(); }
};

struct MainTaskFinal {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> self,
                                          MainTaskPromiseBase& promise) noexcept;
    void await_resume() const noexcept {}
};

template <class T = void>
class [[nodiscard]] MainTask;

namespace detail {

template <class Promise>
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
        return MainTaskFinal{}.await_suspend(self, self.promise());
    }
    void await_resume() const noexcept {}
};

// How a task's coroutine hands back its result: kept in the promise until the
// awaiting parent takes it.
template <class T>
struct TaskResult {
    std::optional<T> value;
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct TaskResult<void> {
    void return_void() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] MainTask {
  public:
    struct promise_type : MainTaskPromiseBase, detail::TaskResult<T> {
        MainTask get_return_object() {
            return MainTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        detail::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
    };

    MainTask() = default;
    explicit MainTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    MainTask(MainTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    MainTask& operator=(MainTask&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~MainTask() { reset(); }

    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().task = parent.promise().task;
        handle_.promise().continuation = parent;
        return handle_;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) {
            return std::move(*handle_.promise().value);
        }
    }

    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    std::coroutine_handle<promise_type> handle_;
};

// A handle of a root task: cancel it, ask about it, or wait for it to end.
// Waiting does not pass the waiter's cancellation on to the task.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}

    void cancel() const {
        if (state_) {
            state_->cancel();
        }
    }
    bool isCancelled() const { return state_ && state_->isCancelled(); }
    bool isFinished() const { return !state_ || state_->isFinished() || state_->isDestroyed(); }
    explicit operator bool() const { return state_ != nullptr; }
    friend bool operator==(const TaskHandle& a, const TaskHandle& b) {
        return a.state_ == b.state_;
    }

    struct Wait {
        std::shared_ptr<TaskState> target;
        bool await_ready() const noexcept {
            return !target || target->isFinished() || target->isDestroyed();
        }
        template <class P>
        void await_suspend(std::coroutine_handle<P> waiter) {
            target->onFinish(laterResumption(waiter));
        }
        void await_resume() const noexcept {}
    };
    // Runs `callback` on the main actor once the task has ended (at once when
    // it has, or when there is no task).
    void onFinish(std::function<void()> callback) const {
        if (!state_) {
            callback();
            return;
        }
        state_->onFinish(std::move(callback));
    }
    // `co_await handle.wait()`: resumes once the task has ended.
    Wait wait() const { return Wait{state_}; }

  private:
    std::shared_ptr<TaskState> state_;
};

// Owns root tasks. Spawned tasks start on a later turn of the main actor.
class TaskScope {
  public:
    TaskScope() = default;
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    TaskHandle spawn(MainTask<void> task);
    std::size_t liveTaskCount() const { return live_.size(); }

  private:
    friend struct MainTaskFinal;
    void finished(const std::shared_ptr<TaskState>& state);
    std::set<std::shared_ptr<TaskState>> live_;
};

// `co_await sleepFor(d)`: resumes after `d` on the main actor's clock, or at
// once (on the next turn) when the task is cancelled. Returns false when the
// sleep was cut short by cancellation.
struct SleepAwaiter {
    MainActor::Duration delay;
    // The actor whose clock runs the sleep (none: the shared main actor).
    MainActor* actor = nullptr;
    std::weak_ptr<TaskState> owner;
    std::uint64_t hookKey = 0;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    bool cutShort = false;
    ScheduledWork timer;

    bool await_ready() const noexcept { return currentTaskIsCancelled(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> waiter) {
        suspend(waiter.promise().task, waiter);
    }
    bool await_resume();
    ~SleepAwaiter();

  private:
    void suspend(const std::shared_ptr<TaskState>& task, std::coroutine_handle<> waiter);
};
SleepAwaiter sleepFor(MainActor::Duration delay);
// The same on `actor`'s clock: the task resumes where that actor's timer fires.
SleepAwaiter sleepFor(MainActor& actor, MainActor::Duration delay);

// `co_await yieldToMainActor()`: lets the other work queued on the main actor
// run before continuing.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> waiter) {
        postResumeTask(waiter.promise().task, waiter);
    }
    void await_resume() const noexcept {}
};
inline YieldAwaiter yieldToMainActor() {
    return {};
}

// A value handed in from any thread and awaited on the main actor.
template <class T>
class MainFuture {
    // Declared before the awaiter that names it (defined below).
    struct Shared;

  public:
    MainFuture() : shared_(std::make_shared<Shared>()) {}

    // Callable once, from any thread.
    void set(T value) const {
        std::function<void()> resume;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->value) {
                return;
            }
            shared_->value.emplace(std::move(value));
            resume = std::exchange(shared_->resume, nullptr);
        }
        if (resume) {
            resume();
        }
    }

    struct Awaiter {
        std::shared_ptr<typename MainFuture::Shared> shared;
        bool await_ready() const {
            std::lock_guard lock(shared->mutex);
            return shared->value.has_value();
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> waiter) {
            std::lock_guard lock(shared->mutex);
            if (shared->value) {
                return false;
            }
            shared->resume = laterResumption(waiter);
            return true;
        }
        T await_resume() {
            std::lock_guard lock(shared->mutex);
            return std::move(*shared->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{shared_}; }

  private:
    struct Shared {
        std::mutex mutex;
        std::optional<T> value;
        std::function<void()> resume;
    };
    std::shared_ptr<Shared> shared_;
};

// Events handed in from any thread (a scanner's own threads), read one at a
// time on the main actor in the order they were handed in. Nothing is dropped
// and the producer never waits.
template <class Event>
class MainEventInbox {
    // Declared before the awaiter that names it (defined below).
    struct Shared;

  public:
    MainEventInbox() : shared_(std::make_shared<Shared>()) {}

    void push(Event event) const {
        std::function<void()> resume;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->finished) {
                return;
            }
            shared_->events.push_back(std::move(event));
            resume = std::exchange(shared_->resume, nullptr);
        }
        if (resume) {
            resume();
        }
    }
    void finish() const {
        std::function<void()> resume;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->finished = true;
            resume = std::exchange(shared_->resume, nullptr);
        }
        if (resume) {
            resume();
        }
    }

    // `co_await inbox.next()`: the next event; none once the stream has ended
    // and every event was read, or when the reading task is cancelled (as a
    // stream's iteration ends on cancellation). After a run of events that
    // needed no wait it lets the main actor's other work run first, so a fast
    // producer never holds the main actor for long.
    struct Next {
        std::shared_ptr<typename MainEventInbox::Shared> shared;
        std::weak_ptr<TaskState> owner;
        std::uint64_t hookKey = 0;
        bool hooked = false;

        bool await_ready() {
            if (currentTaskIsCancelled()) {
                return true;
            }
            std::lock_guard lock(shared->mutex);
            bool available = !shared->events.empty() || shared->finished;
            if (!available) {
                return false;
            }
            return !overBudget();
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> waiter) {
            auto task = waiter.promise().task;
            owner = task;
            std::weak_ptr<TaskState> weak = task;
            shared->runStartedAt = std::chrono::steady_clock::now();
            shared->runLength = 0;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->events.empty() || shared->finished) {
                    // Over budget: go round the main actor's queue once.
                    postResumeTask(weak, waiter);
                    return true;
                }
                auto fired = std::make_shared<bool>(false);
                shared->resume = [weak, waiter, fired] {
                    if (!std::exchange(*fired, true)) {
                        postResumeTask(weak, waiter);
                    }
                };
            }
            hooked = true;
            std::weak_ptr<typename MainEventInbox::Shared> weakShared = shared;
            hookKey = task->addCancelHook([weakShared] {
                auto s = weakShared.lock();
                if (!s) {
                    return;
                }
                std::function<void()> resume;
                {
                    std::lock_guard lock(s->mutex);
                    resume = std::exchange(s->resume, nullptr);
                }
                if (resume) {
                    resume();
                }
            });
            return true;
        }
        std::optional<Event> await_resume() {
            if (hooked) {
                if (auto task = owner.lock()) {
                    task->removeCancelHook(hookKey);
                }
            }
            if (currentTaskIsCancelled()) {
                return std::nullopt;
            }
            std::lock_guard lock(shared->mutex);
            if (shared->events.empty()) {
                return std::nullopt;
            }
            Event event = std::move(shared->events.front());
            shared->events.pop_front();
            ++shared->runLength;
            return event;
        }

      private:
        bool overBudget() const {
            if (shared->runLength == 0) {
                shared->runStartedAt = std::chrono::steady_clock::now();
            }
            if (shared->runLength < 64) {
                return false;
            }
            return std::chrono::steady_clock::now() - shared->runStartedAt >
                   std::chrono::milliseconds(4);
        }
    };
    Next next() const { return Next{shared_}; }

    std::size_t waitingCount() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->events.size();
    }

  private:
    struct Shared {
        std::mutex mutex;
        std::deque<Event> events;
        bool finished = false;
        std::function<void()> resume;
        std::chrono::steady_clock::time_point runStartedAt;
        std::size_t runLength = 0;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace vorlo
