#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <utility>

namespace vorlo {

// One refresh on the next turn of the owner's event loop (or once `delay`
// has passed), however often it is asked for before then. A member of its
// owner: the queued call goes with it.
class CoalescedRefresh {
  public:
    template <typename Refresh>
    void request(QObject* owner, Refresh refresh,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        if (pending_) {
            return;
        }
        pending_ = true;
        auto run = [this, refresh = std::move(refresh)] {
            pending_ = false;
            refresh();
        };
        if (delay.count() > 0) {
            QTimer::singleShot(delay, owner, std::move(run));
        } else {
            QMetaObject::invokeMethod(owner, std::move(run), Qt::QueuedConnection);
        }
    }

  private:
    bool pending_ = false;
};

}  // namespace vorlo
