#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"
#include "core/RemovedAppWatch/RemovedAppPresence.hpp"
#include "core/RemovedAppWatch/WatcherHealth.hpp"
#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "platform/FileSystem/PlatformError.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/Subscription/Subscription.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

// The desktop app's side of the removed-app watch. It holds the setting that
// switches the watch on ("removedApps.offerLeftoverReview"), keeps the watch
// agent registered and probes it (ping and pong) into one health, drains the
// hand-off records the agent writes, keeps a first-in first-out queue of the
// apps that are really gone, and walks it one app at a time: it checks again
// that the app is gone, asks the store for its leftovers and shows them in
// the store's review sheet, and follows the sheet and the clean it started
// to their end. It brings the main window up for a review and, in a launch
// made only for the reviews, closes it and quits afterwards. While apps wait
// it watches the app folders itself and withdraws an app that comes back.
// Everything runs on the main actor; file-system checks and registrations run
// off it.
class RemovedAppMonitor : public std::enable_shared_from_this<RemovedAppMonitor> {
  public:
    struct Pending {
        InstalledApp app;
        std::optional<std::uint64_t> fileNumber;
        friend bool operator==(const Pending&, const Pending&) = default;
    };
    enum class Phase { idle, preparing, reviewing, cleaning };

    // One app whose leftovers are to be reviewed, with its context.
    struct Review {
        InstalledApp app;
        std::optional<std::uint64_t> fileNumber;
        RemovedAppPresence::ReviewContext context;
    };
    // How the review's sheet went away.
    enum class SheetOutcome {
        // Cancelled, nothing left to offer, or the app was back at
        // confirmation: the record goes.
        dismissed,
        // The confirmation started the clean of the leftovers.
        cleaningStarted,
        // Confirmed while another clean ran: reviewed again first, later.
        heldForAnotherClean,
    };

    // The platform effects, replaceable in tests.
    struct Effects {
        std::function<VavezAppService::Status()> agentStatus;
        std::function<std::optional<PlatformError>()> registerAgent;
        std::function<std::optional<PlatformError>()> unregisterAgent;
        std::function<void()> openLoginItemsSettings;
        std::function<DistributedNotifications&()> notifications;
        std::function<FileEvents&()> fileEvents;
        // The running app's bundle, whose agent is the expected one.
        std::string appBundle;
        // False in a hosted run: nothing touches the registry or the agent.
        bool managesLiveAgent = true;
        VavezDuration probeInterval = VavezDuration::seconds(3);

        static Effects live();
    };

    static constexpr const char* settingKey = "removedApps.offerLeftoverReview";
    static constexpr const char* launchedForReviewKey = "removedApps.launchedForReview";
    static constexpr int maxPings = 15;

    RemovedAppMonitor(UserDefaults& defaults, Effects effects);
    ~RemovedAppMonitor();
    RemovedAppMonitor(const RemovedAppMonitor&) = delete;
    RemovedAppMonitor& operator=(const RemovedAppMonitor&) = delete;

    // The app's one monitor over the standard defaults and the live effects.
    static RemovedAppMonitor& shared();

    // What the reviews need of the store. An empty link means no store:
    // nothing starts, the records wait.
    struct StoreLink {
        // Works out the leftovers to offer (none: nothing left to review);
        // `done` runs on the main actor.
        using PlanDone = std::function<void(std::optional<RemovedAppLeftoverPlan>)>;
        std::function<void(const Review&, PlanDone done)> leftoverPlan;
        // Shows the plan in the review sheet; clearing it closes the sheet.
        std::function<void(std::optional<RemovedAppLeftoverPlan>)> setReviewPlan;
        // The store forgets a removed app at once (installed-app lists, last
        // scan rows).
        std::function<void(const std::string& bundleURL)> forgetRemovedApp;
        // Another review, sheet, clean or message is on screen.
        std::function<bool()> isShowingReviewOrCleaning;
        std::function<bool()> isAccessSheetPresented;
        // Full Disk Access; `refresh` reads the permission again first.
        std::function<bool(bool refresh)> hasFullDiskAccess;
        std::function<void()> presentAccessSheet;
        std::function<bool()> isAnyCleanInProgress;
        std::function<bool()> hasErrorMessage;
    };
    // The main window and the application.
    struct WindowLink {
        // The main window exists and is visible or minimized.
        std::function<bool()> appWindowIsOnScreen;
        std::function<void()> revealWindow;
        // Closes the main window without the quit-on-last-window rule.
        std::function<void()> closeWindowWithoutQuitting;
        std::function<void()> hideApp;
        std::function<void()> terminate;
        std::function<bool()> showsMenuBarIcon;
    };
    static constexpr VavezDuration windowRetryInterval = VavezDuration::seconds(1);

    // --- The store and the window attach here. ---
    void setStoreLink(StoreLink link);
    void setWindowLink(WindowLink link) { window_ = std::move(link); }

    // The store's review sheet went away, one turn after its plan was
    // cleared, and how.
    void reviewSheetClosed(SheetOutcome outcome);
    // The store's cleaning summary went away; whether the clean failed as a
    // whole.
    void cleanupSummaryClosed(bool failedAsAWhole);
    // The store stopped deleting.
    void cleaningEnded() { quitIfHeldForClean(); }
    // The store has Full Disk Access now, or its access sheet closed.
    void accessMayHaveChanged();
    // Any change of the store: a review waiting for the screen tries again,
    // at most once per `windowRetryInterval`.
    void storeDidChange();

    // --- Start-up and entry points. ---
    // Subscribes to pongs and the onboarding setting; registers the agent
    // and drains the records when the watch is on, and otherwise clears
    // what an agent left behind.
    void attach();
    void handleOpenURL(const std::string& url);
    // The app itself removes these bundles: their records are not reviewed
    // for the next 600 s.
    void noteRemovalByVorlo(const std::vector<std::string>& bundleURLs);
    void appBecameActive() { refreshAgentStatus(); }

    // The app was launched by the agent for the reviews and quits after them.
    static bool launchedForReview(const UserDefaults& defaults);
    static bool startsWindowless(const UserDefaults& defaults);
    bool quitsWhenDone() const { return quitsWhenDone_; }
    bool openedWindowForReview() const { return openedWindowForReview_; }
    bool quitsOnceCleanEnds() const { return quitsOnceCleanEnds_; }
    // The user brought the main window up: it stays after the reviews, and
    // the app no longer quits by itself.
    void userOpenedWindow();

    // --- The setting and the agent's health. ---
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    WatcherHealth watcherHealth() const { return watcherHealth_; }
    bool isRestartingWatcher() const { return isRestartingWatcher_; }
    // Why the last registration of the agent failed, while it did: the
    // registry's own words.
    const std::optional<PlatformError>& registrationError() const { return registrationError_; }
    bool isAgentRegistered() const;
    void refreshAgentStatus();
    void restartWatcher();
    void fixWatcher();
    // Pings once; `done` learns whether the own agent answered in time.
    void ownAgentAnswers(VavezDuration timeout, std::function<void(bool)> done);
    // Turns the watch off; `done` runs once the unregistration has run.
    void turnOffForUninstall(std::function<void()> done);
    // Called after each change of the setting, the health or the restart
    // flag, while the subscription lives.
    Subscription observe(std::function<void()> changed);

    // --- For the screens and tests. ---
    const std::vector<Pending>& queue() const { return queue_; }
    Phase phase() const { return phase_; }
    const std::optional<Pending>& current() const { return current_; }
    bool isPresenceWatchRunning() const { return presenceWatcher_ != nullptr; }
    // The expected agent's path, links resolved.
    std::string expectedAgentPath() const;

    static WatcherHealth watcherHealth(bool isEnabled,
                                       std::optional<VavezAppService::Status> status,
                                       bool registrationFailed, std::optional<bool> agentAnswered);
    static bool shouldUnregisterAgent(bool isEnabled, VavezAppService::Status status);
    // Whether a URL is the agent's removed-apps URL.
    static bool isRemovedAppsURL(const std::string& url);

  private:
    void drainPendingRemovals();
    void finishDrain(const std::vector<RemovedAppPresence::CheckedRecord>& checked);
    void enqueue(const RemovedAppHandoff::Record& record);
    void processQueue();
    bool isCurrent(const Pending& entry) const;
    void prepared(const Pending& entry, const RemovedAppPresence::ReviewContext& context);
    void planReady(const Pending& entry, std::optional<RemovedAppLeftoverPlan> plan);
    void present(RemovedAppLeftoverPlan plan);
    void finishReview(bool keepingRecord);
    void requeueCurrentKeepingRecord();

    // The review window and quitting.
    bool appWindowIsOnScreen() const;
    void waitForWindow();
    void stopWaitingForWindow();
    void retryWaitingReview();
    void showWindowForAccess();
    void closeWindowIfOpenedForReview();
    void quitIfHeldForClean();

    bool isPresenceWatchNeeded() const;
    void updatePresenceWatch();
    void withdrawReturnedApps(const std::set<std::string>& installedBundleIDs);

    void reconcileAgentRegistration();
    void updateHealth();
    void probeAgent();
    void probeCycle(std::uint64_t probe);
    void finishProbe(std::uint64_t probe);
    void cancelProbe();
    void agentAnswered(const DistributedNotification& pong);
    void announceAgentOwner();
    void unregisterAgent();
    void stopWatchingWhileOff();
    // Runs `work` off the main actor after every earlier agent work, then
    // `then` on the main actor.
    void runAgentWork(std::function<void()> work, std::function<void()> then = {});
    void agentWorkEnded();
    void changed();

    UserDefaults& defaults_;
    Effects effects_;

    bool isEnabled_ = false;
    WatcherHealth watcherHealth_ = WatcherHealth::off;
    bool isRestartingWatcher_ = false;
    bool lastRegistrationFailed_ = false;
    std::optional<PlatformError> registrationError_;
    std::optional<bool> agentAnswered_;
    bool answeredDuringProbe_ = false;
    bool probing_ = false;
    std::uint64_t probeGeneration_ = 0;
    int pingsSent_ = 0;
    ScheduledWork probeTimer_;

    std::vector<Pending> queue_;
    Phase phase_ = Phase::idle;
    std::optional<Pending> current_;
    bool openedWindowForReview_ = false;
    bool quitsWhenDone_ = false;
    bool quitsOnceCleanEnds_ = false;
    bool waitingForWindow_ = false;
    bool windowRetryCooling_ = false;
    bool windowRetryPending_ = false;
    ScheduledWork windowRetry_;
    bool revealedForBlockedReview_ = false;
    // The review's plan reached the store's sheet.
    bool sheetShown_ = false;
    StoreLink store_;
    WindowLink window_;
    bool draining_ = false;
    bool needsAnotherDrain_ = false;
    std::shared_ptr<ApplicationsFolderWatcher> presenceWatcher_;
    bool isStartingPresenceWatch_ = false;

    int agentWorkInFlight_ = 0;
    std::vector<std::function<void()>> agentWorkWaiters_;
    std::vector<std::unique_ptr<DistributedNotificationObservation>> observations_;
    Subscription onboardingSubscription_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observers_;
    std::uint64_t nextObserver_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Declared last: their threads end first when the monitor goes.
    SerialQueue agentQueue_;
    BackgroundWork work_;
};

}  // namespace vorlo
