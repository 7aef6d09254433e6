#pragma once

#include <functional>
#include <memory>

#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// Connects the removed-app monitor to the store for as long as it lives: the
// monitor asks the store for an app's leftovers and shows them in the
// store's review sheet, and learns one turn after the store changed how the
// sheet, the clean it started and the access sheet ended.
class RemovedAppReviewConnection {
  public:
    RemovedAppReviewConnection(VorloStore& store, RemovedAppMonitor& monitor);
    ~RemovedAppReviewConnection();
    RemovedAppReviewConnection(const RemovedAppReviewConnection&) = delete;
    RemovedAppReviewConnection& operator=(const RemovedAppReviewConnection&) = delete;

  private:
    // What the monitor follows of the store.
    struct Seen {
        bool plan = false;
        bool session = false;
        bool deleting = false;
        bool access = false;
        bool accessSheet = false;
    };

    RemovedAppMonitor::StoreLink link();
    Seen read() const;
    void storeDidChange();
    void sheetClosed(bool cleaningStarted);
    void summaryClosed();
    // Runs `action` on the next turn, while this connection lives.
    void later(std::function<void()> action);
    static MainTask<void> leftoverPlan(VorloStore& store, RemovedAppMonitor::Review review,
                                       RemovedAppMonitor::StoreLink::PlanDone done);

    VorloStore& store_;
    RemovedAppMonitor& monitor_;
    Seen seen_;
    TaskScope tasks_;
    Subscription storeToken_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorlo
