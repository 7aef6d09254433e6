/*
 * Takes removed apps from the pending records through a review of their leftovers, one app at a
 * time. drainPendingRemovals() checks the records and fills queue_; processQueue() moves the front
 * entry into current_, and prepared(), planReady() and present() carry it to the sheet, after
 * which reviewSheetClosed() and cleanupSummaryClosed() report how it ended. phase_ says where
 * current_ stands, and entry points called in the wrong phase do nothing. Slow checks run through
 * work_ and post their results to the main actor, so each result is tested against the current
 * state before it is used. A pending record outlives the queue entry until the review is over or
 * the app is back.
 */
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"

#include <algorithm>

#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "core/Utilities/FirstRunGate.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using Clock = std::chrono::system_clock;
constexpr const char* agentPlistName = "local.glimbrook.vavez.orvell.watch.plist";
constexpr const char* launchScheme = "glimbrook-vavez-orvell";
constexpr const char* launchHost = "removed-apps";

// Used to get from the contents directory to the bundle: "/Applications/A.app/Contents" gives
// "/Applications/A.app". A path with no slash, or with only a leading one, gives "/".
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

RemovedAppMonitor::Effects RemovedAppMonitor::Effects::live() {
    Effects effects;
    effects.agentStatus = [] { return VavezAppService::agent(agentPlistName).status(); };
    effects.registerAgent = [] { return VavezAppService::agent(agentPlistName).registerService(); };
    effects.unregisterAgent = [] {
        return VavezAppService::agent(agentPlistName).unregisterService();
    };
    effects.openLoginItemsSettings = [] { VavezAppService::openSystemSettingsLoginItems(); };
    effects.notifications = []() -> DistributedNotifications& {
        return DistributedNotifications::live();
    };
    effects.fileEvents = []() -> FileEvents& { return FileEvents::live(); };
    effects.appBundle = parentOf(Bundle::contentsDirectory());
    // Under a test host this is false, which keeps attach() from reconciling the agent and
    // drainPendingRemovals() from starting a check.
    effects.managesLiveAgent = !TestHost::isActive();
    return effects;
}

RemovedAppMonitor::RemovedAppMonitor(UserDefaults& defaults, Effects effects)
    : defaults_(defaults), effects_(std::move(effects)) {
    isEnabled_ = defaults_.boolForKey(settingKey);
    openedWindowForReview_ = startsWindowless(defaults_);
    quitsWhenDone_ = openedWindowForReview_;
}

RemovedAppMonitor::~RemovedAppMonitor() {
    *alive_ = false;
    observations_.clear();
    if (presenceWatcher_) {
        presenceWatcher_->stop();
    }
}

RemovedAppMonitor& RemovedAppMonitor::shared() {
    // Owned by a shared_ptr because the callbacks hold weak_from_this(). On an object without a
    // shared owner those pointers would be empty, and results posted back would be dropped.
    static const std::shared_ptr<RemovedAppMonitor> monitor =
        std::make_shared<RemovedAppMonitor>(UserDefaults::standard(), Effects::live());
    return *monitor;
}

// --- Start-up and entry points ---

void RemovedAppMonitor::attach() {
    // Dropping the old observations first keeps a second attach() from handling the same answer
    // twice. This cannot be done in the constructor, where weak_from_this() is still empty.
    observations_.clear();
    if (auto pong = effects_.notifications().observe(
            RemovedAppHandoff::agentPongNotification,
            [weak = weak_from_this()](const DistributedNotification& notification) {
                if (!notification.object) {
                    return;
                }
                MainActor::postIfInstalled([weak, notification] {
                    if (auto self = weak.lock()) {
                        self->agentAnswered(notification);
                    }
                });
            })) {
        observations_.push_back(std::move(pong));
    }
    onboardingSubscription_ = defaults_.onChange([weak = weak_from_this()](const std::string& key) {
        if (key != FirstRunGate::onboardingKey) {
            return;
        }
        // The gate is read after the hop to the main actor, so it reflects the setting at that
        // time. Apps queued during onboarding get their turn through this call.
        MainActor::postIfInstalled([weak] {
            if (auto self = weak.lock();
                self && FirstRunGate::hasCompletedOnboarding(self->defaults_)) {
                self->processQueue();
            }
        });
    });
    if (isEnabled_ && effects_.managesLiveAgent) {
        reconcileAgentRegistration();
        drainPendingRemovals();
    } else {
        updateHealth();
        stopWatchingWhileOff();
    }
}

bool RemovedAppMonitor::isRemovedAppsURL(const std::string& url) {
    const auto separator = url.find("://");
    const auto colon = url.find(':');
    if (colon == std::string::npos || url.substr(0, colon) != launchScheme) {
        return false;
    }
    // True only when "://" starts at the first colon. The host then decides and what follows it is
    // ignored, so "://removed-apps/x" matches after the scheme; with an empty host, as in
    // ":///removed-apps/", the path is compared without its outer slashes.
    if (separator == colon) {
        std::string rest = url.substr(colon + 3);
        const auto slash = rest.find('/');
        const std::string host = rest.substr(0, slash);
        if (!host.empty()) {
            return host == launchHost;
        }
        rest = slash == std::string::npos ? "" : rest.substr(slash);
        while (!rest.empty() && rest.front() == '/') {
            rest.erase(rest.begin());
        }
        while (!rest.empty() && rest.back() == '/') {
            rest.pop_back();
        }
        return rest == launchHost;
    }
    // Forms without an authority, such as ":removed-apps" or ":/removed-apps/" after the scheme.
    // The comparison is exact, so a query or a further path component makes it fail.
    std::string path = url.substr(colon + 1);
    while (!path.empty() && path.front() == '/') {
        path.erase(path.begin());
    }
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path == launchHost;
}

void RemovedAppMonitor::handleOpenURL(const std::string& url) {
    if (!isRemovedAppsURL(url)) {
        return;
    }
    if (isEnabled_) {
        drainPendingRemovals();
    } else {
        stopWatchingWhileOff();
    }
}

void RemovedAppMonitor::noteRemovalByVorlo(const std::vector<std::string>& bundleURLs) {
    std::vector<std::string> paths;
    for (const std::string& url : bundleURLs) {
        paths.push_back(PathContainment::standardized(url));
    }
    RemovedAppHandoff::ignore(paths, Clock::now());
}

bool RemovedAppMonitor::launchedForReview(const UserDefaults& defaults) {
    return defaults.boolForKey(launchedForReviewKey);
}

bool RemovedAppMonitor::startsWindowless(const UserDefaults& defaults) {
    return launchedForReview(defaults) && FirstRunGate::hasCompletedOnboarding(defaults);
}

// Once the flag is cleared, present() asks again whether a window is on screen instead of relying
// on how the app was launched.
void RemovedAppMonitor::userOpenedWindow() {
    openedWindowForReview_ = false;
    quitsWhenDone_ = false;
    quitsOnceCleanEnds_ = false;
}

void RemovedAppMonitor::setStoreLink(StoreLink link) {
    store_ = std::move(link);
}

void RemovedAppMonitor::accessMayHaveChanged() {
    if (store_.hasFullDiskAccess && store_.hasFullDiskAccess(false)) {
        processQueue();
    }
}

// --- Draining and the queue ---

void RemovedAppMonitor::drainPendingRemovals() {
    if (!isEnabled_ || !effects_.managesLiveAgent) {
        return;
    }
    // One check runs at a time. Requests that arrive meanwhile collapse into a single flag, so
    // three of them lead to one more run, which picks up records added after the current one
    // began.
    if (draining_) {
        needsAnotherDrain_ = true;
        return;
    }
    draining_ = true;
    work_.run([weak = weak_from_this()](std::stop_token) {
        auto checked = RemovedAppPresence::checkPendingRecords();
        MainActor::postIfInstalled([weak, checked = std::move(checked)] {
            if (auto self = weak.lock()) {
                self->finishDrain(checked);
            }
        });
    });
}

// The checked list may be out of date by the time it arrives, because a review that ended or an
// app that returned can have discarded records in between. The pending records are therefore read
// again, and entries no longer among them are skipped.
void RemovedAppMonitor::finishDrain(const std::vector<RemovedAppPresence::CheckedRecord>& checked) {
    draining_ = false;
    if (isEnabled_) {
        std::set<std::string> stillPending;
        for (const auto& record : RemovedAppHandoff::pending(Clock::now())) {
            stillPending.insert(record.path);
        }
        for (const auto& entry : checked) {
            if (!stillPending.contains(entry.record.path)) {
                continue;
            }
            if (entry.stillRemoved) {
                enqueue(entry.record);
            } else {
                // The app is in place again, so its record goes and a later drain does not bring
                // it up.
                RemovedAppHandoff::discard(entry.record.path);
            }
        }
        processQueue();
    }
    // draining_ was cleared at the top, so this call is not turned away. The window is closed only
    // when no other drain follows, nothing is queued and no review is under way.
    if (needsAnotherDrain_) {
        needsAnotherDrain_ = false;
        drainPendingRemovals();
    } else if (queue_.empty() && phase_ == Phase::idle) {
        closeWindowIfOpenedForReview();
    }
}

void RemovedAppMonitor::enqueue(const RemovedAppHandoff::Record& record) {
    const InstalledApp app = RemovedAppPresence::app(record);
    if (store_.forgetRemovedApp) {
        store_.forgetRemovedApp(app.bundleURL);
    }
    const std::string id = app.id();
    // The record stays on file during the review, so a drain in that time delivers the same app
    // again. current_ has to be compared too, since its entry has already left the queue.
    const bool known = (current_ && current_->app.id() == id) ||
                       std::any_of(queue_.begin(), queue_.end(),
                                   [&](const Pending& pending) { return pending.app.id() == id; });
    if (known) {
        return;
    }
    queue_.push_back({app, record.fileNumber});
    // A new app may reveal the window again.
    revealedForBlockedReview_ = false;
    updatePresenceWatch();
}

// Starts the next review if nothing stands in the way, and may be called at any time: outside the
// idle phase it starts nothing. The conditions are tested before the entry is taken off, so a
// blocked app keeps its place in the queue.
void RemovedAppMonitor::processQueue() {
    const auto has = [](const std::function<bool()>& test) { return test && test(); };
    if (phase_ != Phase::idle || !store_.leftoverPlan || queue_.empty()) {
        stopWaitingForWindow();
        updatePresenceWatch();
        return;
    }
    // Onboarding and the access sheet call again when they end.
    if (!FirstRunGate::hasCompletedOnboarding(defaults_) || has(store_.isAccessSheetPresented)) {
        updatePresenceWatch();
        return;
    }
    if (has(store_.isShowingReviewOrCleaning)) {
        waitForWindow();
        updatePresenceWatch();
        return;
    }
    // The second form of the question is asked only when the first one says no.
    const bool hasAccess = store_.hasFullDiskAccess &&
                           (store_.hasFullDiskAccess(false) || store_.hasFullDiskAccess(true));
    if (!hasAccess) {
        // The entry stays queued until access is granted.
        showWindowForAccess();
        updatePresenceWatch();
        return;
    }
    stopWaitingForWindow();
    const Pending entry = queue_.front();
    queue_.erase(queue_.begin());
    // Phase and current entry are set before the work starts. A further call then stops at the
    // first check, and isCurrent() can recognise the result when it comes back.
    phase_ = Phase::preparing;
    current_ = entry;
    work_.run([weak = weak_from_this(), entry](std::stop_token) {
        auto context = RemovedAppPresence::reviewContext(entry.app, entry.fileNumber);
        MainActor::postIfInstalled([weak, entry, context = std::move(context)] {
            if (auto self = weak.lock()) {
                self->prepared(entry, context);
            }
        });
    });
    updatePresenceWatch();
}

// Guards the steps that arrive late. If app A was withdrawn while its context was being read and B
// is now current, A's result fails the id comparison; if nothing is being prepared, the phase
// already rejects it.
bool RemovedAppMonitor::isCurrent(const Pending& entry) const {
    return phase_ == Phase::preparing && current_ && current_->app.id() == entry.app.id();
}

void RemovedAppMonitor::prepared(const Pending& entry,
                                 const RemovedAppPresence::ReviewContext& context) {
    // Withdrawn or switched off meanwhile: dropped without a trace.
    if (!isCurrent(entry)) {
        return;
    }
    // An app that is back, or a store that can no longer plan, ends the review here and discards
    // the record.
    if (!context.stillRemoved || !store_.leftoverPlan) {
        finishReview(false);
        return;
    }
    store_.leftoverPlan(Review{entry.app, entry.fileNumber, context},
                        [weak = weak_from_this(), entry](auto plan) {
                            if (auto self = weak.lock()) {
                                self->planReady(entry, std::move(plan));
                            }
                        });
}

void RemovedAppMonitor::planReady(const Pending& entry,
                                  std::optional<RemovedAppLeftoverPlan> plan) {
    if (!isCurrent(entry)) {
        return;
    }
    // Without a plan there is no sheet to show, so the app counts as done and its record is
    // discarded.
    if (!plan) {
        finishReview(false);
        return;
    }
    const auto has = [](const std::function<bool()>& test) { return test && test(); };
    if (has(store_.isShowingReviewOrCleaning) || has(store_.isAccessSheetPresented)) {
        // Something else came on screen meanwhile: first in line again.
        phase_ = Phase::idle;
        current_.reset();
        queue_.insert(queue_.begin(), entry);
        waitForWindow();
        return;
    }
    present(std::move(*plan));
}

void RemovedAppMonitor::present(RemovedAppLeftoverPlan plan) {
    // A window the review brings up goes again afterwards; one the user had
    // open stays.
    if (!openedWindowForReview_) {
        // Asked before the window is revealed; afterwards the answer would always point to a
        // window the user had open. A flag already set, as after a windowless start, is left
        // alone.
        openedWindowForReview_ = !appWindowIsOnScreen();
    }
    phase_ = Phase::reviewing;
    // Stays false until the posted step below has handed over the plan. withdrawReturnedApps()
    // relies on it to know whether there is a sheet to close.
    sheetShown_ = false;
    if (window_.revealWindow) {
        window_.revealWindow();
    }
    MainActor::postIfInstalled([weak = weak_from_this(), plan = std::move(plan)] {
        auto self = weak.lock();
        // Not when the app came back before the sheet could show.
        if (self && self->store_.setReviewPlan && self->phase_ == Phase::reviewing &&
            self->current_ && self->current_->app.id() == plan.id()) {
            self->sheetShown_ = true;
            self->store_.setReviewPlan(plan);
        }
    });
}

void RemovedAppMonitor::reviewSheetClosed(SheetOutcome outcome) {
    if (phase_ != Phase::reviewing) {
        return;
    }
    switch (outcome) {
        case SheetOutcome::cleaningStarted:
            // Cleaning does not count towards the presence watch, so the update stops the watcher
            // unless other apps are still queued.
            phase_ = Phase::cleaning;
            updatePresenceWatch();
            return;
        case SheetOutcome::heldForAnotherClean:
            requeueCurrentKeepingRecord();
            return;
        case SheetOutcome::dismissed:
            finishReview(false);
            return;
    }
}

// A cleanup that failed as a whole puts the app back at the front with its record; any other
// result ends the review for good.
void RemovedAppMonitor::cleanupSummaryClosed(bool failedAsAWhole) {
    if (phase_ != Phase::cleaning) {
        return;
    }
    if (failedAsAWhole) {
        requeueCurrentKeepingRecord();
    } else {
        finishReview(false);
    }
}

// The entry must be put back before finishReview() clears current_. As the queue is then not
// empty, finishReview() calls processQueue(), which tries the same app again or waits if something
// is still on screen.
void RemovedAppMonitor::requeueCurrentKeepingRecord() {
    if (current_) {
        queue_.insert(queue_.begin(), *current_);
    }
    finishReview(true);
}

void RemovedAppMonitor::finishReview(bool keepingRecord) {
    if (!keepingRecord && current_) {
        // Done while current_ is still set, because the id is needed to find the record.
        RemovedAppHandoff::discard(current_->app.id());
    }
    phase_ = Phase::idle;
    current_.reset();
    if (!queue_.empty()) {
        processQueue();
    } else {
        closeWindowIfOpenedForReview();
        updatePresenceWatch();
    }
}

// --- Presence watch ---

bool RemovedAppMonitor::isPresenceWatchNeeded() const {
    return isEnabled_ &&
           (!queue_.empty() || phase_ == Phase::preparing || phase_ == Phase::reviewing);
}

void RemovedAppMonitor::updatePresenceWatch() {
    if (isPresenceWatchNeeded()) {
        // The second flag covers the time between the request and the watcher's creation; without
        // it, two calls in a row would each look up the roots.
        if (presenceWatcher_ || isStartingPresenceWatch_) {
            return;
        }
        isStartingPresenceWatch_ = true;
        work_.run([weak = weak_from_this()](std::stop_token) {
            auto roots = RemovedAppWatchPolicy::installedAppRoots();
            MainActor::postIfInstalled([weak, roots = std::move(roots)] {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                // Cleared before the early return below, or later calls would believe a start was
                // still pending and no watch would begin. The need is tested again because the
                // review may have ended while the roots were looked up.
                self->isStartingPresenceWatch_ = false;
                if (!self->isPresenceWatchNeeded() || self->presenceWatcher_) {
                    return;
                }
                self->presenceWatcher_ = std::make_shared<ApplicationsFolderWatcher>(
                    roots, false, RemovedAppWatchPolicy::FollowTiming::standard(),
                    self->effects_.fileEvents());
                // Set before start(), so that a change reported right away finds its handler. The
                // weak pointer keeps the watcher from holding on to the monitor that owns it.
                self->presenceWatcher_->onChange =
                    [weak](const ApplicationsFolderWatcher::Index& index) {
                        if (auto monitor = weak.lock()) {
                            monitor->withdrawReturnedApps(index.bundleIDs());
                        }
                    };
                self->presenceWatcher_->start();
            });
        });
        return;
    }
    if (presenceWatcher_) {
        presenceWatcher_->stop();
        presenceWatcher_.reset();
    }
}

// Takes a snapshot of the waiting and current apps, has it checked through work_, and applies the
// answer by id to whatever is queued by then. An app being cleaned is left out.
void RemovedAppMonitor::withdrawReturnedApps(const std::set<std::string>& installedBundleIDs) {
    std::vector<InstalledApp> candidates;
    for (const Pending& pending : queue_) {
        candidates.push_back(pending.app);
    }
    if (current_ && (phase_ == Phase::preparing || phase_ == Phase::reviewing)) {
        candidates.push_back(current_->app);
    }
    if (candidates.empty()) {
        return;
    }
    work_.run([weak = weak_from_this(), candidates, installedBundleIDs](std::stop_token) {
        auto back = RemovedAppPresence::returnedApps(candidates, installedBundleIDs);
        MainActor::postIfInstalled([weak, back = std::move(back)] {
            auto self = weak.lock();
            if (!self || back.empty()) {
                return;
            }
            // The queue is cleaned first, because finishReview() below may start the next entry at
            // once and must not pick an app that has returned. Discarding the records keeps the
            // next drain from queueing them again.
            std::erase_if(self->queue_,
                          [&](const Pending& pending) { return back.contains(pending.app.id()); });
            for (const std::string& id : back) {
                RemovedAppHandoff::discard(id);
            }
            if (self->current_ && back.contains(self->current_->app.id())) {
                // Ending the review clears current_, so the context or plan still on its way fails
                // isCurrent() and is dropped.
                if (self->phase_ == Phase::preparing) {
                    self->finishReview(false);
                } else if (self->phase_ == Phase::reviewing) {
                    // Closing the sheet ends the review, one turn later.
                    if (self->sheetShown_ && self->store_.setReviewPlan) {
                        self->store_.setReviewPlan(std::nullopt);
                    } else {
                        self->finishReview(false);
                    }
                }
            }
            self->updatePresenceWatch();
        });
    });
}

}  // namespace vorlo
