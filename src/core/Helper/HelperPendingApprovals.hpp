#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>

namespace vorlo {

// The requests of each user that wait for an administrator's approval. Such
// a request holds its connection busy for as long as the user's agent keeps
// its dialog open (up to the approval's deadline), so it never gives way to
// another user's: each user may keep only a few waiting, well below its share
// of the daemon's connections, and the rest of its connections stay free to
// give way. Safe to use from any thread.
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

    explicit HelperPendingApprovals(std::size_t perUser) : perUser_(perUser) {}

    // A slot for one more approval `uid` waits for; nothing when it already
    // waits for as many as it may.
    std::optional<Slot> take(uid_t uid);

  private:
    void release(uid_t uid);

    std::size_t perUser_;
    std::mutex lock_;
    std::map<uid_t, std::size_t> waiting_;
};

}  // namespace vorlo
