/*
 * Folds progress events into running totals under one lock, so a reader on another thread copies
 * figures that belong together.
 */
#include "core/Deletion/DeletionProgressBuffer.hpp"

namespace vorlo {

void DeletionProgressBuffer::ingest(const DeletionProgressEvent& event) {
    std::lock_guard guard(lock_);
    switch (event.kind) {
        case DeletionProgressEvent::Kind::itemStarted:
            current_.currentItemName = event.name;
            break;
        case DeletionProgressEvent::Kind::bytesMoved:
            // Counts no item: entries of 30 and 20 bytes followed by itemFinished(0) make 50 bytes
            // and one item.
            current_.bytesMovedToTrash += event.bytes;
            break;
        case DeletionProgressEvent::Kind::itemFinished:
            current_.bytesMovedToTrash += event.bytes;
            current_.itemsCompleted += 1;
            break;
    }
}

DeletionProgressBuffer::Snapshot DeletionProgressBuffer::snapshot() const {
    std::lock_guard guard(lock_);
    return current_;
}

DeletionProgressCallback DeletionProgressBuffer::intake(
    std::shared_ptr<DeletionProgressBuffer> buffer) {
    // The callback owns a share of the buffer, so a late event still finds it alive.
    return
        [buffer = std::move(buffer)](const DeletionProgressEvent& event) { buffer->ingest(event); };
}

}  // namespace vorlo
