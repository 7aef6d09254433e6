#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// The process's pools of worker threads: the one way code gets a thread,
// besides the few loops that wait on one outside source each (the serial
// queue, file events, the session bus, the process reaper).
//
//   Executor::shared()        the pool for long work: scans, folder sizing,
//                             outside-program runs that callers wait for
//                             asynchronously; a fixed number of std::jthreads
//                             (one per core, at least four), each started when
//                             work first needs it, joined when the process
//                             ends.
//   Executor::blocking()      the pool for jobs that block for long or wait
//                             for other work (a scanner to stop, a virus scan):
//                             it starts a worker whenever none is free, so
//                             such a job never waits behind another nor holds
//                             a worker of the shared pool; idle workers stay
//                             for the next job. Its waits never run tasks on
//                             the waiting thread.
//   TaskGroup group;          a set of tasks that are waited for together and
//   group.run(task);          cancelled together. A task is a callable taking
//   group.wait();             the group's std::stop_token (or nothing).
//
// Waiting helps (on the shared pool): `wait` and `waitUntil` run the group's own
// queued tasks on the waiting thread instead of sleeping, so a task may start a group of its own
// and wait for it without ever starving the pool, however many such waits
// nest. The one rule: never wait for the group you are running in.
//
// Cancellation is cooperative: `requestStop` (or a stop of the token the group
// was linked to, or the pool shutting down) sets the group's stop token; tasks
// read it and return early. Queued tasks still run, with the stop already
// requested, so that whatever they promised (a result, a finish) is kept.
//
// A task that throws stops its group; the first exception is rethrown by
// `wait` (the destructor drops it).
namespace vorlo {

class TaskGroup;

class Executor {
  public:
    enum class Growth {
        // At most `workers` threads, each started when a task is queued while
        // none is free (an idle process holds none); waiting threads help run
        // the queue.
        fixed,
        // `workers` threads to begin with, and one more whenever a task is
        // queued while none is free.
        onDemand,
    };

    // A pool of `workers` threads (at least one when fixed).
    explicit Executor(std::size_t workers, Growth growth = Growth::fixed);
    // Asks every group to stop, lets queued tasks run out, joins the threads.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // The process-wide pool: one worker per core, at least four.
    static Executor& shared();
    // The process-wide pool for blocking jobs, growing on demand.
    static Executor& blocking();

    // The tasks the pool runs at once: a fixed pool's size, or the workers a
    // growing pool started so far.
    std::size_t workerCount() const;
    // The threads started so far.
    std::size_t startedWorkers() const;

    // Runs `work` on the pool and hands its result (or exception) to the
    // future. Meant for callers that are not pool tasks themselves: a task
    // that blocks on such a future holds its worker while it waits.
    template <typename Work>
    auto async(Work work) -> std::future<std::invoke_result_t<Work&>>;

  private:
    friend class TaskGroup;
    struct GroupState;
    struct Queue;

    void schedule(const std::shared_ptr<GroupState>& group);
    // Runs one task in a group of its own, which nobody waits for.
    void post(std::function<void()> task);
    void workerLoop(std::stop_token stop);
    // Runs the group's first queued task with the group's lock released
    // meanwhile; `locked` holds the group's lock before and after.
    static void runOne(GroupState& group, std::unique_lock<std::mutex>& locked);
    // Whether some worker is waiting for work and will take a queued task soon.
    bool hasIdleWorker() const;
    // Whether waiting threads run queued tasks themselves.
    bool waitsHelp() const { return growth_ == Growth::fixed; }
    // Starts one more worker; the queue's lock is held.
    void startWorker();

    const Growth growth_;
    // A fixed pool's size; a growing pool has none.
    const std::size_t limit_;
    std::shared_ptr<Queue> queue_;
    std::stop_source shutdown_;
    std::vector<std::jthread> workers_;
};

class TaskGroup {
  public:
    using Task = std::function<void(std::stop_token)>;

    // A group on `executor`; it stops when `parent` is stopped.
    explicit TaskGroup(Executor& executor = Executor::shared(), std::stop_token parent = {});
    explicit TaskGroup(std::stop_token parent) : TaskGroup(Executor::shared(), std::move(parent)) {}
    // Requests stop and waits for every task (like std::jthread's join).
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Queues a task. Callable taking std::stop_token, or nothing.
    template <typename Work>
    void run(Work work) {
        if constexpr (std::is_invocable_v<Work&, std::stop_token>) {
            enqueue(Task(std::move(work)));
        } else {
            enqueue(Task([work = std::move(work)](std::stop_token) mutable { work(); }));
        }
    }

    // Blocks until every task run so far (and every task they ran) has
    // finished, running queued ones on this thread meanwhile. Rethrows the
    // first exception a task threw.
    void wait();
    // Blocks until `ready()` holds or the group has nothing left to run;
    // `ready` is asked again after each task of the group finishes. Helps
    // like `wait`. Returns `ready()`.
    bool waitUntil(const std::function<bool()>& ready);

    void requestStop();
    bool stopRequested() const;
    // Tasks queued and not started yet.
    std::size_t queued() const;

  private:
    void enqueue(Task task);

    Executor& executor_;
    std::shared_ptr<Executor::GroupState> state_;
    std::optional<std::stop_callback<std::function<void()>>> parentLink_;
    std::optional<std::stop_callback<std::function<void()>>> shutdownLink_;
};

// Runs `work(input)` for every input on the executor with at most `width`
// inputs in flight, started in input order, and hands each result to
// `deliver(index, result)` on the calling thread, in the order they finish.
// `work` gets the input and a stop token linked to `stop`. No further inputs
// start once `stop` is requested (those running still finish and are
// delivered) or once `deliver` returns false (those running are asked to stop,
// waited for, and their results dropped).
template <typename Input, typename Work, typename Deliver>
void runBounded(const std::vector<Input>& inputs, std::size_t width, std::stop_token stop,
                Work work, Deliver deliver, Executor& executor = Executor::shared()) {
    using Output = std::invoke_result_t<Work&, const Input&, std::stop_token>;
    if (inputs.empty()) {
        return;
    }
    TaskGroup group(executor, stop);
    std::mutex lock;
    std::deque<std::pair<std::size_t, Output>> finished;
    std::size_t next = 0;
    std::size_t inFlight = 0;
    auto start = [&] {
        const std::size_t index = next++;
        ++inFlight;
        group.run([&, index](std::stop_token token) {
            Output output = work(inputs[index], token);
            std::lock_guard guard(lock);
            finished.emplace_back(index, std::move(output));
        });
    };
    const std::size_t limit = width == 0 ? 1 : width;
    while (next < inputs.size() && inFlight < limit && !group.stopRequested()) {
        start();
    }
    auto hasFinished = [&] {
        std::lock_guard guard(lock);
        return !finished.empty();
    };
    bool delivering = true;
    while (inFlight > 0) {
        if (!group.waitUntil(hasFinished)) {
            break;  // a task threw: wait() below rethrows it
        }
        std::optional<std::pair<std::size_t, Output>> result;
        {
            std::lock_guard guard(lock);
            result.emplace(std::move(finished.front()));
            finished.pop_front();
        }
        --inFlight;
        if (!delivering) {
            continue;
        }
        if (!deliver(result->first, std::move(result->second))) {
            delivering = false;
            group.requestStop();
            continue;
        }
        if (next < inputs.size() && !group.stopRequested()) {
            start();
        }
    }
    group.wait();
}

template <typename Work>
auto Executor::async(Work work) -> std::future<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    post([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                promise->set_value();
            } else {
                promise->set_value(work());
            }
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return future;
}

}  // namespace vorlo
