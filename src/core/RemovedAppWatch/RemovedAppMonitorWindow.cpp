// The main window and quitting around the reviews: a launch made only for
// the reviews brings the window up for them and goes away afterwards; a
// window the user opened stays.
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"

namespace vorlo {

namespace {

bool answers(const std::function<bool()>& test) {
    return test && test();
}

}  // namespace

bool RemovedAppMonitor::appWindowIsOnScreen() const {
    return answers(window_.appWindowIsOnScreen);
}

void RemovedAppMonitor::storeDidChange() {
    if (!waitingForWindow_) {
        return;
    }
    // At most one retry per interval, the latest change last.
    if (windowRetryCooling_) {
        windowRetryPending_ = true;
        return;
    }
    retryWaitingReview();
}

void RemovedAppMonitor::retryWaitingReview() {
    windowRetryCooling_ = true;
    windowRetryPending_ = false;
    const std::weak_ptr<RemovedAppMonitor> weak = weak_from_this();
    MainActor::postIfInstalled([weak] {
        if (auto self = weak.lock(); self && self->waitingForWindow_) {
            self->processQueue();
        }
    });
    windowRetry_ = MainActor::shared().postAfter(windowRetryInterval.chrono(), [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->windowRetryCooling_ = false;
        if (self->windowRetryPending_ && self->waitingForWindow_) {
            self->retryWaitingReview();
        }
    });
}

void RemovedAppMonitor::waitForWindow() {
    waitingForWindow_ = true;
    // Once per queued app, and never over a running clean: the user sees
    // what holds the review up.
    if (!revealedForBlockedReview_ && !answers(store_.isAnyCleanInProgress) &&
        !appWindowIsOnScreen()) {
        revealedForBlockedReview_ = true;
        openedWindowForReview_ = true;
        if (window_.revealWindow) {
            window_.revealWindow();
        }
    }
}

void RemovedAppMonitor::stopWaitingForWindow() {
    waitingForWindow_ = false;
    windowRetryCooling_ = false;
    windowRetryPending_ = false;
    windowRetry_.cancel();
    windowRetry_ = {};
}

void RemovedAppMonitor::showWindowForAccess() {
    // The user has something to do: the window stays, the app keeps running.
    openedWindowForReview_ = false;
    quitsWhenDone_ = false;
    if (store_.presentAccessSheet) {
        store_.presentAccessSheet();
    }
    if (!appWindowIsOnScreen() && window_.revealWindow) {
        window_.revealWindow();
    }
}

void RemovedAppMonitor::closeWindowIfOpenedForReview() {
    if (phase_ != Phase::idle) {
        return;
    }
    if (openedWindowForReview_ && store_.leftoverPlan) {
        if (answers(store_.hasErrorMessage)) {
            // A message is on screen: the window and the app stay for it.
            quitsWhenDone_ = false;
            quitsOnceCleanEnds_ = false;
        } else {
            if (window_.closeWindowWithoutQuitting) {
                window_.closeWindowWithoutQuitting();
            }
            using Exit = RemovedAppWatchPolicy::ReviewWindowExit;
            switch (RemovedAppWatchPolicy::reviewWindowExit(quitsWhenDone_,
                                                            answers(window_.showsMenuBarIcon),
                                                            answers(store_.isAnyCleanInProgress))) {
                case Exit::hide:
                    if (window_.hideApp) {
                        window_.hideApp();
                    }
                    break;
                case Exit::quit:
                    quitsWhenDone_ = false;
                    if (window_.terminate) {
                        window_.terminate();
                    }
                    break;
                case Exit::quitWhenCleanEnds:
                    quitsWhenDone_ = false;
                    quitsOnceCleanEnds_ = true;
                    break;
            }
        }
    }
    openedWindowForReview_ = false;
}

void RemovedAppMonitor::quitIfHeldForClean() {
    if (!quitsOnceCleanEnds_ || !store_.leftoverPlan || answers(store_.isAnyCleanInProgress)) {
        return;
    }
    quitsOnceCleanEnds_ = false;
    // The user brought the window back meanwhile: the app stays.
    if (!appWindowIsOnScreen() && window_.terminate) {
        window_.terminate();
    }
}

}  // namespace vorlo
