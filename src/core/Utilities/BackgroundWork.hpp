#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/Utilities/MainTask.hpp"

namespace vorlo {

// Work that must not run on the main actor (blocking reads, waiting for a
// scanner thread to stop), each job on a thread the owner keeps and joins: no
// thread outlives its owner. Jobs see a stop request when the owner goes away.
class BackgroundWork {
  public:
    BackgroundWork() = default;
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
    struct Job {
        std::jthread thread;
        bool done = false;
    };
    void reapFinished();

    std::mutex mutex_;
    std::list<std::shared_ptr<Job>> jobs_;
};

}  // namespace vorlo
