#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace vorlo {

// One refresh on the next turn of the owner's event loop, however often it is
// asked for before then. A member of its owner: the queued call goes with it.
class CoalescedRefresh {
  public:
    template <typename Refresh>
    void request(QObject* owner, Refresh refresh) {
        if (pending_) {
            return;
        }
        pending_ = true;
        QMetaObject::invokeMethod(
            owner,
            [this, refresh = std::move(refresh)] {
                pending_ = false;
                refresh();
            },
            Qt::QueuedConnection);
    }

  private:
    bool pending_ = false;
};

}  // namespace vorlo
