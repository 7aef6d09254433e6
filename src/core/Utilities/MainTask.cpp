/*
 * Runs coroutine tasks by passing their handles through the main actor's queue. spawn() moves a
 * frame into a scope and posts its first resumption, resumeTask() makes the task current while it
 * runs, and MainTaskFinal either continues the awaiting parent or ends the root task and frees its
 * frame. Queued resumptions hold TaskState weakly and check it first, so they do nothing once the
 * task has ended or its scope is gone.
 */
#include "core/Utilities/MainTask.hpp"

#include <vector>

namespace vorlo {

namespace {

thread_local TaskState* current = nullptr;

// Restores the previous task instead of clearing it, so a nested resumption leaves the outer task
// current afterwards.
class CurrentTaskGuard {
  public:
    explicit CurrentTaskGuard(TaskState* task) : previous_(std::exchange(current, task)) {}
    ~CurrentTaskGuard() { current = previous_; }
    CurrentTaskGuard(const CurrentTaskGuard&) = delete;
    CurrentTaskGuard& operator=(const CurrentTaskGuard&) = delete;

  private:
    TaskState* previous_;
};

}  // namespace

TaskState* currentTaskState() {
    return current;
}

bool currentTaskIsCancelled() {
    return current != nullptr && current->isCancelled();
}

std::uint64_t TaskState::addCancelHook(std::function<void()> hook) {
    auto key = nextHook_++;
    cancelHooks_.emplace(key, std::move(hook));
    return key;
}

void TaskState::removeCancelHook(std::uint64_t key) {
    cancelHooks_.erase(key);
}

void TaskState::onFinish(std::function<void()> callback) {
    if (finished_ || destroyed_) {
        callback();
        return;
    }
    finishCallbacks_.push_back(std::move(callback));
}

void TaskState::cancel() {
    if (cancelled_ || finished_ || destroyed_) {
        cancelled_ = true;
        return;
    }
    cancelled_ = true;
    // Taken out first: a hook may add or remove hooks, which must not disturb this loop.
    auto hooks = std::exchange(cancelHooks_, {});
    for (auto& [key, hook] : hooks) {
        hook();
    }
}

void resumeTask(const std::weak_ptr<TaskState>& task, std::coroutine_handle<> handle) {
    // The strong reference keeps the state behind the current pointer alive even if the task ends
    // and leaves its scope during resume().
    auto state = task.lock();
    if (!state || state->isDestroyed() || state->isFinished()) {
        return;
    }
    CurrentTaskGuard guard(state.get());
    handle.resume();
}

void postResumeTask(std::weak_ptr<TaskState> task, std::coroutine_handle<> handle) {
    MainActor::shared().post([task = std::move(task), handle] { resumeTask(task, handle); });
}

std::coroutine_handle<> MainTaskFinal::await_suspend(std::coroutine_handle<> self,
                                                     MainTaskPromiseBase& promise) noexcept {
    if (!promise.isRoot) {
        return promise.continuation ? promise.continuation : std::noop_coroutine();
    }
    // The root task ended: tell its waiters, then free its frame.
    std::shared_ptr<TaskState> state = promise.task;
    state->finished_ = true;
    state->cancelHooks_.clear();
    auto callbacks = std::exchange(state->finishCallbacks_, {});
    for (auto& callback : callbacks) {
        callback();
    }
    state->root_ = {};
    TaskScope* scope = state->scope_;
    // The promise lives in this frame, so state and scope are copied out beforehand and promise
    // must not be touched afterwards.
    self.destroy();
    if (scope != nullptr) {
        scope->finished(state);
    }
    return std::noop_coroutine();
}

TaskScope::~TaskScope() {
    auto live = std::exchange(live_, {});
    // Every task is marked before the first frame is destroyed, since destructors in one frame may
    // use handles of another task.
    for (const auto& state : live) {
        state->destroyed_ = true;
        state->scope_ = nullptr;
    }
    for (const auto& state : live) {
        state->cancelHooks_.clear();
        state->finishCallbacks_.clear();
        if (auto root = std::exchange(state->root_, {})) {
            root.destroy();
        }
    }
}

TaskHandle TaskScope::spawn(MainTask<void> task) {
    auto state = std::make_shared<TaskState>();
    // Ownership passes from the MainTask to the state; otherwise the frame would be destroyed
    // along with the parameter.
    auto handle = task.release();
    handle.promise().task = state;
    handle.promise().isRoot = true;
    state->root_ = handle;
    state->scope_ = this;
    live_.insert(state);
    postResumeTask(state, handle);
    return TaskHandle(state);
}

void TaskScope::finished(const std::shared_ptr<TaskState>& state) {
    live_.erase(state);
}

SleepAwaiter sleepFor(MainActor::Duration delay) {
    return SleepAwaiter{delay};
}

SleepAwaiter sleepFor(MainActor& actor, MainActor::Duration delay) {
    return SleepAwaiter{delay, &actor};
}

void SleepAwaiter::suspend(const std::shared_ptr<TaskState>& task, std::coroutine_handle<> waiter) {
    owner = task;
    std::weak_ptr<TaskState> weak = task;
    // The timer and the cancel hook share this flag; whichever comes first sets it, so the waiter
    // is resumed only once.
    auto fired = done;
    MainActor& clock = actor != nullptr ? *actor : MainActor::shared();
    timer = clock.postAfter(delay, [weak, waiter, fired] {
        if (!std::exchange(*fired, true)) {
            resumeTask(weak, waiter);
        }
    });
    hookKey = task->addCancelHook([this, weak, waiter, fired] {
        if (!std::exchange(*fired, true)) {
            cutShort = true;
            timer.cancel();
            // Posted rather than resumed here, so the coroutine does not run inside the loop of
            // cancel().
            postResumeTask(weak, waiter);
        }
    });
}

bool SleepAwaiter::await_resume() {
    if (auto task = owner.lock()) {
        task->removeCancelHook(hookKey);
    }
    // A sleep begun in a cancelled task never suspends and leaves cutShort false; the second test
    // covers that case.
    return !cutShort && !currentTaskIsCancelled();
}

// When the frame is destroyed in mid-sleep, the flag also keeps the cancel hook from using this
// awaiter.
SleepAwaiter::~SleepAwaiter() {
    if (!*done) {
        *done = true;
        timer.cancel();
    }
}

}  // namespace vorlo
