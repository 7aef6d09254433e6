#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorlo {

// What the deletion engine reports about its progress, one event at a time,
// from whatever thread the removal runs on.
//  - itemStarted: the display name of the item about to be handled;
//  - bytesMoved: bytes that reached the Trash, without counting an item;
//  - itemFinished: an item is done, with its bytes.
struct DeletionProgressEvent {
    enum class Kind { itemStarted, bytesMoved, itemFinished };

    Kind kind = Kind::itemStarted;
    std::string name;
    std::int64_t bytes = 0;

    static DeletionProgressEvent itemStarted(std::string name) {
        return {Kind::itemStarted, std::move(name), 0};
    }
    static DeletionProgressEvent bytesMoved(std::int64_t bytes) {
        return {Kind::bytesMoved, {}, bytes};
    }
    static DeletionProgressEvent itemFinished(std::int64_t bytes) {
        return {Kind::itemFinished, {}, bytes};
    }

    friend bool operator==(const DeletionProgressEvent&, const DeletionProgressEvent&) = default;
};

// The engine's progress callback; empty for none.
using DeletionProgressCallback = std::function<void(const DeletionProgressEvent&)>;

}  // namespace vorlo
