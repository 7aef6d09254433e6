#include "core/Helper/HelperPendingApprovals.hpp"

#include <utility>

namespace vorlo {

HelperPendingApprovals::Slot::~Slot() {
    if (owner_ != nullptr) {
        owner_->release(uid_);
    }
}

HelperPendingApprovals::Slot::Slot(Slot&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), uid_(other.uid_) {}

std::optional<HelperPendingApprovals::Slot> HelperPendingApprovals::take(uid_t uid) {
    std::lock_guard guard(lock_);
    std::size_t& count = waiting_[uid];
    if (count >= perUser_) {
        return std::nullopt;
    }
    ++count;
    return std::optional<Slot>(std::in_place, *this, uid);
}

void HelperPendingApprovals::release(uid_t uid) {
    std::lock_guard guard(lock_);
    const auto found = waiting_.find(uid);
    if (found != waiting_.end() && --found->second == 0) {
        waiting_.erase(found);
    }
}

}  // namespace vorlo
