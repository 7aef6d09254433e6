#include "core/Utilities/Executor.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

namespace vorlo {

struct Executor::GroupState {
    std::mutex lock;
    // Signalled when a task is queued, when the group has nothing left to run
    // and, while someone waits for a condition, when any task finishes.
    std::condition_variable changed;
    std::deque<TaskGroup::Task> queued;
    std::size_t running = 0;
    // Threads inside `waitUntil`, which ask their question after every task.
    std::size_t watchers = 0;
    std::uint64_t completed = 0;
    std::stop_source stop;
    std::exception_ptr failure;
};

// One entry per queued task, naming its group; an entry whose task a waiter
// already ran finds the group's queue empty and is passed over.
struct Executor::Queue {
    std::mutex lock;
    std::condition_variable_any ready;
    std::deque<std::shared_ptr<GroupState>> groups;
    std::size_t idle = 0;
};

Executor::Executor(std::size_t workers, Growth growth)
    : growth_(growth),
      limit_(growth == Growth::fixed ? std::max<std::size_t>(workers, 1)
                                     : std::numeric_limits<std::size_t>::max()),
      queue_(std::make_shared<Queue>()) {
    // A fixed pool starts its threads as work comes, so an idle process keeps
    // no stacks and no allocator arenas for work it never did.
    if (growth == Growth::fixed) {
        workers_.reserve(limit_);
        return;
    }
    std::lock_guard guard(queue_->lock);
    for (std::size_t i = 0; i < workers; ++i) {
        startWorker();
    }
}

Executor::~Executor() {
    std::vector<std::jthread> workers;
    {
        // Under the lock: no worker starts once this has taken them.
        std::lock_guard guard(queue_->lock);
        shutdown_.request_stop();
        workers.swap(workers_);
    }
    for (auto& worker : workers) {
        worker.request_stop();
    }
    workers.clear();  // joins; each worker first runs out the queue
}

Executor& Executor::shared() {
    static Executor executor(std::max(4u, std::thread::hardware_concurrency()));
    return executor;
}

Executor& Executor::blocking() {
    static Executor executor(0, Growth::onDemand);
    return executor;
}

std::size_t Executor::workerCount() const {
    return growth_ == Growth::fixed ? limit_ : startedWorkers();
}

std::size_t Executor::startedWorkers() const {
    std::lock_guard guard(queue_->lock);
    return workers_.size();
}

void Executor::startWorker() {
    workers_.emplace_back([this](std::stop_token stop) { workerLoop(stop); });
}

void Executor::schedule(const std::shared_ptr<GroupState>& group) {
    {
        std::lock_guard guard(queue_->lock);
        queue_->groups.push_back(group);
        // Each queued entry has a free worker of its own to take it, as far as
        // the pool's size allows.
        if (queue_->idle < queue_->groups.size() && workers_.size() < limit_ &&
            !shutdown_.stop_requested()) {
            startWorker();
        }
    }
    queue_->ready.notify_one();
}

void Executor::post(std::function<void()> task) {
    auto group = std::make_shared<GroupState>();
    {
        std::lock_guard guard(group->lock);
        group->queued.emplace_back([task = std::move(task)](std::stop_token) { task(); });
    }
    schedule(group);
}

void Executor::runOne(GroupState& group, std::unique_lock<std::mutex>& locked) {
    TaskGroup::Task task = std::move(group.queued.front());
    group.queued.pop_front();
    ++group.running;
    const std::stop_token token = group.stop.get_token();
    locked.unlock();
    std::exception_ptr failure;
    try {
        task(token);
    } catch (...) {
        failure = std::current_exception();
    }
    task = nullptr;  // what the task held goes before its group hears it finished
    locked.lock();
    if (failure) {
        if (!group.failure) {
            group.failure = failure;
        }
        group.stop.request_stop();
    }
    --group.running;
    ++group.completed;
    // A plain `wait` only cares for the end of the whole group: waking it for
    // every task would cost a switch per task for nothing.
    if (group.watchers > 0 || (group.running == 0 && group.queued.empty())) {
        group.changed.notify_all();
    }
}

bool Executor::hasIdleWorker() const {
    std::lock_guard guard(queue_->lock);
    return queue_->idle > 0;
}

void Executor::workerLoop(std::stop_token stop) {
    for (;;) {
        std::shared_ptr<GroupState> group;
        {
            std::unique_lock guard(queue_->lock);
            ++queue_->idle;
            queue_->ready.wait(guard, stop, [this] { return !queue_->groups.empty(); });
            --queue_->idle;
            if (queue_->groups.empty()) {
                return;  // stopping, and nothing is left to run
            }
            group = std::move(queue_->groups.front());
            queue_->groups.pop_front();
        }
        std::unique_lock guard(group->lock);
        if (!group->queued.empty()) {
            runOne(*group, guard);
        }
    }
}

TaskGroup::TaskGroup(Executor& executor, std::stop_token parent)
    : executor_(executor), state_(std::make_shared<Executor::GroupState>()) {
    auto stop = [state = state_] { state->stop.request_stop(); };
    if (parent.stop_possible()) {
        parentLink_.emplace(parent, stop);
    }
    shutdownLink_.emplace(executor_.shutdown_.get_token(), stop);
}

TaskGroup::~TaskGroup() {
    requestStop();
    try {
        wait();
    } catch (...) {
        // Nobody is left to hear it.
    }
}

void TaskGroup::enqueue(Task task) {
    {
        std::lock_guard guard(state_->lock);
        state_->queued.push_back(std::move(task));
    }
    state_->changed.notify_all();
    executor_.schedule(state_);
}

void TaskGroup::wait() {
    auto& state = *state_;
    std::unique_lock guard(state.lock);
    const bool helps = executor_.waitsHelp();
    for (;;) {
        if (helps && !state.queued.empty()) {
            Executor::runOne(state, guard);
            continue;
        }
        if (state.running == 0 && state.queued.empty()) {
            break;
        }
        state.changed.wait(guard);
    }
    if (auto failure = std::exchange(state.failure, nullptr)) {
        guard.unlock();
        std::rethrow_exception(failure);
    }
}

bool TaskGroup::waitUntil(const std::function<bool()>& ready) {
    auto& state = *state_;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard guard(state.lock);
            seen = state.completed;
        }
        if (ready()) {
            return true;
        }
        // The waiter runs a queued task itself only when no worker is free to:
        // a long task taken here would hold back the results it waits for.
        const bool workerFree = !executor_.waitsHelp() || executor_.hasIdleWorker();
        std::unique_lock guard(state.lock);
        if (!state.queued.empty() && !workerFree) {
            Executor::runOne(state, guard);
            continue;
        }
        if (state.running == 0 && state.queued.empty()) {
            guard.unlock();
            return ready();
        }
        // A free worker takes the queued task without telling this group, so
        // the wait is bounded and the question asked again.
        ++state.watchers;
        state.changed.wait_for(guard, std::chrono::milliseconds(2),
                               [&] { return state.completed != seen; });
        --state.watchers;
    }
}

void TaskGroup::requestStop() {
    state_->stop.request_stop();
}

bool TaskGroup::stopRequested() const {
    return state_->stop.stop_requested();
}

std::size_t TaskGroup::queued() const {
    std::lock_guard guard(state_->lock);
    return state_->queued.size();
}

}  // namespace vorlo
