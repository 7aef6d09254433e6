#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/Deletion/DeletionProgressEvent.hpp"

namespace vorlo {

// A small lock-protected accumulator that the deleting task feeds and the main
// actor's poller reads. Events are folded in at once; nothing is queued.
class DeletionProgressBuffer {
  public:
    struct Snapshot {
        std::int64_t bytesMovedToTrash = 0;
        std::int64_t itemsCompleted = 0;
        std::optional<std::string> currentItemName;

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // Callable from any thread.
    void ingest(const DeletionProgressEvent& event);
    // A copy of the totals so far; callable from any thread.
    Snapshot snapshot() const;

    // A callback that feeds the buffer (the engine's `onProgress`); it keeps
    // the buffer alive.
    static DeletionProgressCallback intake(std::shared_ptr<DeletionProgressBuffer> buffer);

  private:
    mutable std::mutex lock_;
    Snapshot current_;
};

}  // namespace vorlo
