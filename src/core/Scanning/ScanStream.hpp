#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

#include "core/Utilities/Executor.hpp"

// The one stream type every scanner returns.
//
//   auto stream = std::make_unique<ScanStream<MyEvent>>(
//       onEvent, onFinish,
//       [](ScanContinuation<MyEvent>& out, std::stop_token stop) {
//           ... out.yield(event); ...      // returns early once stop is requested
//       });
//   stream->wait();      // or cancel(), or drop the handle (cancels, then waits)
//
// The scan (the body) runs as one task on the shared Executor (another pool
// may be given). It may run its own TaskGroups linked to `stop`. The events
// reach `onEvent` one at a time, in the order they were sent, on the thread
// that sent them (a pool worker, or the thread that waits: waiting helps run
// a scan that has not started yet); nothing is buffered. `onFinish` runs
// exactly once, last, after the body has returned: also after a
// cancellation, and also when the body ends without finishing the stream
// itself. Events sent after a cancellation or after the finish are dropped.
namespace vorlo {

// The sending end of one stream.
template <typename Event>
class ScanContinuation {
  public:
    using OnEvent = std::function<void(Event)>;
    using OnFinish = std::function<void()>;

    explicit ScanContinuation(OnEvent onEvent, OnFinish onFinish = {})
        : onEvent_(std::move(onEvent)), onFinish_(std::move(onFinish)) {}
    ScanContinuation(const ScanContinuation&) = delete;
    ScanContinuation& operator=(const ScanContinuation&) = delete;

    // Safe to call from several threads at once; deliveries never overlap.
    void yield(Event event) {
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

    // The first call ends the stream (the consumer's finish runs); later
    // calls do nothing.
    void finish() {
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
            std::lock_guard guard(lock_);
            finished_ = true;
        }
        finishedChanged_.notify_all();
    }

    // The consumer stopped listening: later events are dropped.
    void terminate() {
        std::lock_guard guard(lock_);
        terminated_ = true;
    }

    bool isFinished() const {
        std::lock_guard guard(lock_);
        return finished_;
    }

    void waitUntilFinished() const {
        std::unique_lock guard(lock_);
        finishedChanged_.wait(guard, [this] { return finished_; });
    }

  private:
    OnEvent onEvent_;
    OnFinish onFinish_;
    // Held while an event or the finish is handed over.
    std::mutex delivering_;
    mutable std::mutex lock_;
    mutable std::condition_variable finishedChanged_;
    bool terminated_ = false;
    bool finished_ = false;
};

// The consumer's handle of one running stream. Do not destroy it from inside
// one of its own callbacks.
template <typename Event>
class ScanStream {
  public:
    using Continuation = ScanContinuation<Event>;
    using OnEvent = typename Continuation::OnEvent;
    using OnFinish = typename Continuation::OnFinish;
    using Body = std::function<void(Continuation&, std::stop_token)>;

    // Starts `body` on the executor at once.
    ScanStream(OnEvent onEvent, OnFinish onFinish, Body body,
               Executor& executor = Executor::shared())
        : continuation_(std::make_shared<Continuation>(std::move(onEvent), std::move(onFinish))),
          group_(executor) {
        group_.run([continuation = continuation_, body = std::move(body)](std::stop_token stop) {
            try {
                body(*continuation, stop);
            } catch (...) {
                continuation->finish();
                throw;
            }
            continuation->finish();
        });
    }
    // Cancels, then waits until the stream has finished.
    ~ScanStream() { cancel(); }
    ScanStream(const ScanStream&) = delete;
    ScanStream& operator=(const ScanStream&) = delete;

    // Ends the consumer's interest: later events are dropped and the scan is
    // asked to stop. Returns at once; the stream still finishes.
    void cancel() {
        continuation_->terminate();
        group_.requestStop();
    }
    // Blocks until the stream has finished (its finish callback has returned).
    void wait() {
        try {
            group_.wait();
        } catch (...) {
            // A scan that failed has still finished; its consumer saw the finish.
        }
        continuation_->waitUntilFinished();
    }
    bool isFinished() const { return continuation_->isFinished(); }

  private:
    std::shared_ptr<Continuation> continuation_;
    TaskGroup group_;
};

}  // namespace vorlo
