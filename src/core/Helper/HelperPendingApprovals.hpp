#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <mutex>

#include "platform/Expected/Expected.hpp"

namespace vorlo {

// The requests that wait for an administrator's approval. Such a request
// holds its connection busy for as long as the user's agent keeps its dialog
// open (up to the approval's deadline), so it never gives way to another
// user's: each user may keep only a few waiting, well below its share of the
// daemon's connections, and all users together only so many, well below the
// daemon's connections, so the rest stay free to give way to a user with
// nothing waiting. Safe to use from any thread.
class HelperPendingApprovals {
  public:
    // While it lives, one waiting approval of its user.
    class Slot {
      public:
        Slot(HelperPendingApprovals& owner, uid_t uid) : owner_(&owner), uid_(uid) {}
        ~Slot();
        Slot(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        Slot& operator=(Slot&&) = delete;

      private:
        HelperPendingApprovals* owner_;
        uid_t uid_;
    };

    // Why no slot was given: the user already waits for as many approvals as
    // it may, or all users together do.
    enum class Full { user, everyone };

    HelperPendingApprovals(std::size_t perUser, std::size_t inAll)
        : perUser_(perUser), inAll_(inAll) {}

    // A slot for one more approval `uid` waits for, or why there is none.
    Expected<Slot, Full> take(uid_t uid);

  private:
    void release(uid_t uid);

    std::size_t perUser_;
    std::size_t inAll_;
    std::mutex lock_;
    std::map<uid_t, std::size_t> waiting_;
    std::size_t waitingInAll_ = 0;
};

}  // namespace vorlo
