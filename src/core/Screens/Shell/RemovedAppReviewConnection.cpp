/*
 * Bridges a store and a monitor in both directions. The monitor calls into the store through a
 * link of closures, and store notifications are turned into events by comparing a fresh snapshot
 * with the last one. Those events are posted to a later turn, where the handlers read the store
 * again to decide the outcome. Callbacks capture this object or the store by reference, so both
 * the store and the monitor must outlive it.
 */
#include "core/Screens/Shell/RemovedAppReviewConnection.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {

RemovedAppReviewConnection::RemovedAppReviewConnection(VorloStore& store,
                                                       RemovedAppMonitor& monitor)
    : store_(store), monitor_(monitor) {
    // The baseline is read before subscribing, so the first notification is compared with the
    // state at construction. A plan already present then still counts as closed when it goes.
    seen_ = read();
    monitor_.setStoreLink(link());
    storeToken_ = store_.subscribe([this] { storeDidChange(); });
}

// Clearing the flag disarms actions already posted, and emptying the link drops closures that hold
// `this` and the store.
RemovedAppReviewConnection::~RemovedAppReviewConnection() {
    *alive_ = false;
    // The store goes: the monitor keeps its queue until another one comes.
    monitor_.setStoreLink({});
}

RemovedAppMonitor::StoreLink RemovedAppReviewConnection::link() {
    RemovedAppMonitor::StoreLink link;
    VorloStore& store = store_;
    link.leftoverPlan = [this, &store](const RemovedAppMonitor::Review& review,
                                       RemovedAppMonitor::StoreLink::PlanDone done) {
        tasks_.spawn(leftoverPlan(store, review, std::move(done)));
    };
    link.setReviewPlan = [&store](std::optional<RemovedAppLeftoverPlan> plan) {
        store.setRemovedAppLeftoverPlan(std::move(plan));
    };
    link.forgetRemovedApp = [&store](const std::string& bundleURL) {
        store.forgetRemovedApp(bundleURL);
    };
    link.isShowingReviewOrCleaning = [&store] { return store.isShowingReviewOrCleaning(); };
    link.isAccessSheetPresented = [&store] { return store.isLookDeeperPresented(); };
    link.hasFullDiskAccess = [&store](bool refresh) {
        if (refresh) {
            store.refreshPermission();
        }
        return store.hasFullDiskAccess();
    };
    link.presentAccessSheet = [&store] { store.setLookDeeperPresented(true); };
    link.isAnyCleanInProgress = [&store] {
        return store.isDeleting() || store.isManualCleaningInProgress();
    };
    link.hasErrorMessage = [&store] { return store.errorMessage().has_value(); };
    return link;
}

// The review is taken by value so that the coroutine frame owns its copy across the co_await; the
// reference the link closure received may be gone by then.
MainTask<void> RemovedAppReviewConnection::leftoverPlan(
    VorloStore& store, RemovedAppMonitor::Review review,
    RemovedAppMonitor::StoreLink::PlanDone done) {
    auto plan = co_await store.removedAppLeftoverPlan(review.app, review.context.survivors,
                                                      review.context.trashedBundleURL);
    done(std::move(plan));
}

RemovedAppReviewConnection::Seen RemovedAppReviewConnection::read() const {
    return {store_.removedAppLeftoverPlan().has_value(), store_.manualDeletionSession() != nullptr,
            store_.isDeleting(), store_.hasFullDiskAccess(), store_.isLookDeeperPresented()};
}

void RemovedAppReviewConnection::storeDidChange() {
    const Seen now = read();
    // Only falling edges count here: true to false posts an event, false to true posts none. If
    // one change drops both plan and session, the sheet's closing is posted before the summary's.
    if (seen_.plan && !now.plan) {
        // Whether the confirmation started a clean is read now: a clean that
        // fails at once takes its session away before the next turn.
        later([this, cleaning = now.session] { sheetClosed(cleaning); });
    }
    if (seen_.session && !now.session) {
        later([this] { summaryClosed(); });
    }
    if (seen_.deleting && !now.deleting) {
        later([this] { monitor_.cleaningEnded(); });
    }
    // Either access being gained or the access sheet closing is enough, and both in one change
    // post a single event. Losing access posts nothing.
    if ((!seen_.access && now.access) || (seen_.accessSheet && !now.accessSheet)) {
        later([this] { monitor_.accessMayHaveChanged(); });
    }
    // Stored before the monitor is called, so if that call changes the store and notifies again,
    // the same edge is not reported twice.
    seen_ = now;
    monitor_.storeDidChange();
}

void RemovedAppReviewConnection::later(std::function<void()> action) {
    // The weak pointer covers a connection already destroyed, the flag one whose destructor has
    // begun; in both cases the action, which captures `this`, is skipped.
    MainActor::postIfInstalled([action = std::move(action), alive = std::weak_ptr<bool>(alive_)] {
        if (auto flag = alive.lock(); flag && *flag) {
            action();
        }
    });
}

void RemovedAppReviewConnection::sheetClosed(bool cleaningStarted) {
    using Outcome = RemovedAppMonitor::SheetOutcome;
    if (monitor_.phase() != RemovedAppMonitor::Phase::reviewing) {
        return;
    }
    // A confirmation held for another clean started nothing of its own, even
    // while that clean's session is on screen.
    if (store_.takeRemovedAppReviewHeldForAnotherClean()) {
        monitor_.reviewSheetClosed(Outcome::heldForAnotherClean);
    } else if (cleaningStarted || store_.manualDeletionSession()) {
        // Two moments are covered: a session present when the plan vanished, or one that appeared
        // by this turn.
        monitor_.reviewSheetClosed(Outcome::cleaningStarted);
    } else if (store_.takeLeftoverCleanupFailure()) {
        // The clean it started failed and took its session away before this
        // turn: the summary is gone as well.
        monitor_.reviewSheetClosed(Outcome::cleaningStarted);
        monitor_.cleanupSummaryClosed(true);
    } else {
        monitor_.reviewSheetClosed(Outcome::dismissed);
    }
}

void RemovedAppReviewConnection::summaryClosed() {
    // A session that ends in another phase is ignored, and the failure is then left untaken in the
    // store.
    if (monitor_.phase() != RemovedAppMonitor::Phase::cleaning) {
        return;
    }
    monitor_.cleanupSummaryClosed(store_.takeLeftoverCleanupFailure());
}

}  // namespace vorlo
