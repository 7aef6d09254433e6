#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/Developer/DeveloperScanEvent.hpp"

namespace vorlo {

// The sending end of one developer stream. Events reach the consumer's
// callback one at a time, in the order they were sent, on the sending
// thread; nothing is buffered or held back. Once the consumer has ended its
// interest (`terminate`) or the stream has finished, further events are
// dropped. `finish` calls the consumer's finish callback exactly once.
class DeveloperScanContinuation {
  public:
    using OnEvent = std::function<void(DeveloperScanEvent)>;
    using OnFinish = std::function<void()>;

    DeveloperScanContinuation(OnEvent onEvent, OnFinish onFinish = {});
    DeveloperScanContinuation(const DeveloperScanContinuation&) = delete;
    DeveloperScanContinuation& operator=(const DeveloperScanContinuation&) = delete;

    // Safe to call from several threads at once.
    void yield(DeveloperScanEvent event);
    // The first call ends the stream; later calls do nothing.
    void finish();
    // The consumer stopped listening: later events are dropped.
    void terminate();

    bool isFinished() const;
    void waitUntilFinished() const;

  private:
    OnEvent onEvent_;
    OnFinish onFinish_;
    // Held while an event is handed over, so events never overlap.
    std::mutex delivering_;
    mutable std::mutex lock_;
    mutable std::condition_variable finishedChanged_;
    bool terminated_ = false;
    bool finished_ = false;
};

// The consumer's handle of one running developer stream: the scan runs on a
// thread of its own from the moment the stream is made. Cancelling (or
// dropping the handle) ends the consumer's interest and cancels the scan; the
// stream still finishes, once the scan has stopped.
//
// Do not destroy the handle from inside one of its own callbacks.
class DeveloperScanStream {
  public:
    using Body = std::function<void(DeveloperScanContinuation&, std::stop_token)>;

    // Starts `body` on a new thread; `body` must finish the continuation (the
    // stream finishes it anyway when `body` returns).
    DeveloperScanStream(DeveloperScanContinuation::OnEvent onEvent,
                        DeveloperScanContinuation::OnFinish onFinish, Body body);
    ~DeveloperScanStream();
    DeveloperScanStream(const DeveloperScanStream&) = delete;
    DeveloperScanStream& operator=(const DeveloperScanStream&) = delete;

    // Ends the consumer's interest: later events are dropped and the scan is
    // asked to stop. Returns at once.
    void cancel();
    // Blocks until the stream has finished.
    void wait() const;
    bool isFinished() const;

  private:
    std::shared_ptr<DeveloperScanContinuation> continuation_;
    std::jthread worker_;
};

}  // namespace vorlo
