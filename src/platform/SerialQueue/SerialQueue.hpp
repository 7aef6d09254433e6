#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vorlo {

// A private background worker that runs the work given to it one piece at a
// time, in the order it was given. File stores use one to keep their writes off
// the main actor and in order. Its thread starts with the first work given.
// Destroying the queue runs the work still queued before it returns, so no
// accepted write is dropped.
class SerialQueue {
  public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues work; callable from any thread, also from work on this queue.
    void async(std::function<void()> work);
    // Blocks until everything queued before this call has run. Must not be
    // called from work on this queue.
    void waitUntilIdle();
    // True on the queue's own thread.
    bool isCurrent() const;
    // Whether the queue's thread has started.
    bool hasThread() const;

  private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> work_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vorlo
