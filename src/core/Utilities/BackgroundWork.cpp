#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

// The pool is made before the owner is done being made, so it outlives it.
BackgroundWork::BackgroundWork() : BackgroundWork(Executor::blocking()) {}

BackgroundWork::BackgroundWork(Executor& pool) : jobs_(pool) {}

BackgroundWork::~BackgroundWork() = default;  // the group stops and waits

void BackgroundWork::run(std::function<void(std::stop_token)> job) {
    // A job that throws ends the process, as a thread of its own would: the
    // group must not stop the owner's later jobs for it.
    jobs_.run([job = std::move(job)](std::stop_token stop) noexcept { job(stop); });
}

void BackgroundWork::waitForAll() {
    jobs_.wait();
}

}  // namespace vorlo
