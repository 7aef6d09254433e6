/*
 * Counts waiting approvals per user and in all, tied to the life of a slot: `take` adds one and
 * the slot's destructor gives it back through `release`, so the owner must outlive its slots.
 */
#include "core/Helper/HelperPendingApprovals.hpp"

#include <utility>

namespace vorlo {

HelperPendingApprovals::Slot::~Slot() {
    if (owner_ != nullptr) {
        owner_->release(uid_);
    }
}

// Emptying `other` keeps one release per slot. It also prevents a deadlock: `take` still holds
// `lock_` when its moved-from temporary dies, and `release` would lock it again.
HelperPendingApprovals::Slot::Slot(Slot&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), uid_(other.uid_) {}

Expected<HelperPendingApprovals::Slot, HelperPendingApprovals::Full> HelperPendingApprovals::take(
    uid_t uid) {
    std::lock_guard guard(lock_);
    const auto found = waiting_.find(uid);
    if ((found == waiting_.end() ? 0 : found->second) >= perUser_) {
        return unexpected(Full::user);
    }
    if (waitingInAll_ >= inAll_) {
        return unexpected(Full::everyone);
    }
    ++waiting_[uid];
    ++waitingInAll_;
    return Slot(*this, uid);
}

void HelperPendingApprovals::release(uid_t uid) {
    std::lock_guard guard(lock_);
    const auto found = waiting_.find(uid);
    if (found == waiting_.end()) {
        return;
    }
    --waitingInAll_;
    // An entry goes at zero, so the map holds only users with something waiting.
    if (--found->second == 0) {
        waiting_.erase(found);
    }
}

}  // namespace vorlo
