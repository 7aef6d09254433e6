#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

#include "core/Utilities/Executor.hpp"

namespace vorlo {

// How a walk of a tree shares its subfolders out to the shared executor. The
// walk starts on the calling thread; once that thread has read enough items
// to prove the tree big, each subfolder found while the pool has too little
// queued is handed to the pool, and any other one is walked on the spot.
// Most trees (a build folder of a few files) are walked in less time than
// handing one task to another thread takes, so they never leave the caller.
class SubfolderSharing {
  public:
    // Without `enabled` every subfolder stays on the calling thread. Handed
    // out walks stop with `stop`.
    SubfolderSharing(bool enabled, std::stop_token stop);
    SubfolderSharing(const SubfolderSharing&) = delete;
    SubfolderSharing& operator=(const SubfolderSharing&) = delete;

    // One item read by the thread that started the walk (only that thread
    // calls this: the pool's group is made here, before any task runs).
    void countStartingItem();

    // Queues `walk` when sharing has started and the pool has room for it;
    // false when the caller walks the subfolder itself (`walk` is dropped).
    bool handOut(std::function<void()> walk);

    // Blocks until every handed-out walk (and what it handed out) ends.
    void wait();

  private:
    bool enabled_;
    std::stop_token stop_;
    std::size_t startingItems_ = 0;
    std::optional<TaskGroup> group_;
};

}  // namespace vorlo
