/*
 * Runs a scan body on its own thread and passes its events straight to the consumer's callbacks.
 * Two mutexes split the work: one is held for a whole delivery, the other only guards the two
 * state flags. Cancelling sets a flag and requests a stop, while the finish still comes from the
 * worker.
 */
#include "core/Scanning/DeveloperScanStream.hpp"

namespace vorlo {

DeveloperScanContinuation::DeveloperScanContinuation(OnEvent onEvent, OnFinish onFinish)
    : onEvent_(std::move(onEvent)), onFinish_(std::move(onFinish)) {}

void DeveloperScanContinuation::yield(DeveloperScanEvent event) {
    // Stays locked during the callback, so an event callback must not call yield or finish on the
    // same continuation. It may call terminate, which needs only the state lock.
    std::lock_guard delivering(delivering_);
    {
        std::lock_guard guard(lock_);
        if (terminated_ || finished_) {
            return;
        }
    }
    if (onEvent_) {
        onEvent_(std::move(event));
    }
}

void DeveloperScanContinuation::finish() {
    std::lock_guard delivering(delivering_);
    {
        std::lock_guard guard(lock_);
        if (finished_) {
            return;
        }
    }
    if (onFinish_) {
        onFinish_();
    }
    {
        // Set after the callback returns, so a waiter cannot wake while the consumer's finish is
        // still running.
        std::lock_guard guard(lock_);
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

void DeveloperScanContinuation::terminate() {
    std::lock_guard guard(lock_);
    terminated_ = true;
}

bool DeveloperScanContinuation::isFinished() const {
    std::lock_guard guard(lock_);
    return finished_;
}

void DeveloperScanContinuation::waitUntilFinished() const {
    std::unique_lock guard(lock_);
    finishedChanged_.wait(guard, [this] { return finished_; });
}

DeveloperScanStream::DeveloperScanStream(DeveloperScanContinuation::OnEvent onEvent,
                                         DeveloperScanContinuation::OnFinish onFinish, Body body)
    : continuation_(
          std::make_shared<DeveloperScanContinuation>(std::move(onEvent), std::move(onFinish))) {
    worker_ =
        std::jthread([continuation = continuation_, body = std::move(body)](std::stop_token stop) {
            body(*continuation, stop);
            // Does nothing when the body has already finished the stream.
            continuation->finish();
        });
}

DeveloperScanStream::~DeveloperScanStream() {
    cancel();
    // The jthread joins here; the scan notices the stop request at its next check.
}

void DeveloperScanStream::cancel() {
    // Interest ends before the stop request, so events the scan sends while winding down are
    // dropped.
    continuation_->terminate();
    worker_.request_stop();
}

void DeveloperScanStream::wait() const {
    continuation_->waitUntilFinished();
}

bool DeveloperScanStream::isFinished() const {
    return continuation_->isFinished();
}

}  // namespace vorlo
