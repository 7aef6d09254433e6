#include "core/Utilities/SubfolderSharing.hpp"

#include <utility>

namespace vorlo {

namespace {

// Tasks a walk keeps queued for idle workers; a folder found while fewer
// wait is handed to the pool, otherwise walked on the spot.
constexpr std::size_t kQueuedFolders = 16;
// Items a walk reads on the calling thread before it shares out subfolders.
constexpr std::size_t kItemsBeforeSharing = 512;

}  // namespace

SubfolderSharing::SubfolderSharing(bool enabled, std::stop_token stop)
    : enabled_(enabled), stop_(std::move(stop)) {}

void SubfolderSharing::countStartingItem() {
    if (enabled_ && !group_ && ++startingItems_ > kItemsBeforeSharing) {
        group_.emplace(stop_);
    }
}

bool SubfolderSharing::handOut(std::function<void()> walk) {
    if (!group_ || group_->queued() >= kQueuedFolders) {
        return false;
    }
    group_->run(std::move(walk));
    return true;
}

void SubfolderSharing::wait() {
    if (group_) {
        group_->wait();
    }
}

}  // namespace vorlo
