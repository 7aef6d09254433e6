#pragma once

#include <functional>
#include <stop_token>

#include "core/Utilities/Executor.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

// Work that must not run on the main actor (blocking reads, waiting for a
// scanner to stop), each job on a worker of the blocking pool (or the pool it
// is given), which never makes a job wait for a free worker. No job outlives
// its owner: the owner going away asks its jobs to stop and waits for them.
class BackgroundWork {
  public:
    BackgroundWork();
    explicit BackgroundWork(Executor& pool);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    void run(std::function<void(std::stop_token)> job);

    // Runs `job` off the main actor; the result is awaited on the main actor.
    template <class T>
    MainFuture<T> value(std::function<T(std::stop_token)> job) {
        MainFuture<T> future;
        run([future, job = std::move(job)](std::stop_token stop) { future.set(job(stop)); });
        return future;
    }

    // Blocks until every job started so far has ended.
    void waitForAll();

  private:
    TaskGroup jobs_;
};

}  // namespace vorlo
