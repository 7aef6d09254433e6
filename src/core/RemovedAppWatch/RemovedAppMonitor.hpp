#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/RemovedAppWatch/RemovedAppPresence.hpp"
#include "core/RemovedAppWatch/WatcherHealth.hpp"
#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"
#include "platform/Subscription/Subscription.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/DistributedNotifications/DistributedNotifications.hpp"
#include "platform/FileSystem/PlatformError.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

// The desktop app's side of the removed-app watch. It holds the setting that
// switches the watch on ("removedApps.offerLeftoverReview"), keeps the watch
// agent registered and probes it (ping and pong) into one health, drains the
// hand-off records the agent writes, keeps a first-in first-out queue of the
// apps that are really gone, and walks it one app at a time: it checks again
// that the app is gone, works out the review's context and hands the app to
// the review (`onReview`), which reports back how its sheet and its clean
// ended. While apps wait it watches the app folders itself and withdraws an
// app that comes back. Everything runs on the main actor; file-system checks
// and registrations run off it.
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

    // --- The review side attaches here. ---
    // Called when a review starts (the phase is reviewing). The review side
    // shows the app's leftovers, or ends at once with `dismissed` when none
    // are left to offer.
    std::function<void(const Review&)> onReview;
    // Called when the app of the review on screen came back: the review
    // side closes its sheet and reports `dismissed`.
    std::function<void()> onReviewWithdrawn;
    // The store forgets a removed app at once (installed-app lists, last
    // scan rows).
    std::function<void(const std::string& bundleURL)> forgetRemovedApp;
    // Another review, sheet, clean or message is on screen; no review
    // starts while it is true (call `screenBecameFree` when it turns false).
    std::function<bool()> screenIsBusy;
    // Hides or closes the main window that a review brought up, and ends a
    // launch made only for the reviews.
    std::function<void()> closeWindowOpenedForReview;
    std::function<void()> quitApp;

    void reviewSheetClosed(SheetOutcome outcome);
    void cleanupSummaryClosed(bool failedAsAWhole);
    void screenBecameFree() { processQueue(); }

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
    void userOpenedWindow();

    // --- The setting and the agent's health. ---
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    WatcherHealth watcherHealth() const { return watcherHealth_; }
    bool isRestartingWatcher() const { return isRestartingWatcher_; }
    bool isAgentRegistered() const;
    void refreshAgentStatus();
    void restartWatcher();
    void fixWatcher();
    // Pings once; `done` learns whether the own agent answered in time.
    void ownAgentAnswers(VavezDuration timeout, std::function<void(bool)> done);
    // Turns the watch off; `done` runs once the unregistration has run.
    void turnOffForUninstall(std::function<void()> done);
    // Called after each change of the setting, the health or the restart
    // flag; the token ends the subscription.
    std::shared_ptr<void> observe(std::function<void()> changed);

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
    void prepared(const Pending& entry, const RemovedAppPresence::ReviewContext& context);
    void finishReview(bool keepingRecord);
    void requeueCurrentKeepingRecord();
    void closeWindowIfOpenedForReview();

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
    bool draining_ = false;
    bool needsAnotherDrain_ = false;
    std::shared_ptr<ApplicationsFolderWatcher> presenceWatcher_;
    bool isStartingPresenceWatch_ = false;

    int agentWorkInFlight_ = 0;
    std::vector<std::function<void()>> agentWorkWaiters_;
    std::vector<std::unique_ptr<DistributedNotificationObservation>> observations_;
    Subscription onboardingToken_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observers_;
    std::uint64_t nextObserver_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Declared last: their threads end first when the monitor goes.
    SerialQueue agentQueue_;
    BackgroundWork work_;
};

}  // namespace vorlo
