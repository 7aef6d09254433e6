#pragma once

#include <mutex>

namespace vorlo {

// A lock-guarded flag that a cancellation handler raises and synchronous worker
// code polls. Once raised it stays raised.
class CancellationFlag {
  public:
    void raise() {
        std::lock_guard guard(lock_);
        raised_ = true;
    }
    bool isRaised() const {
        std::lock_guard guard(lock_);
        return raised_;
    }

  private:
    mutable std::mutex lock_;
    bool raised_ = false;
};

}  // namespace vorlo
