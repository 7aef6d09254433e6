#include <gtest/gtest.h>

#include <filesystem>

#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/RunLoopMainActor.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/WatchAgentFixture.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::WatchAgentFixture;
namespace Handoff = vorlo::RemovedAppHandoff;
using namespace std::chrono_literals;
using Status = VavezAppService::Status;

namespace {

// The effects and links capture this fixture by pointer, so the monitor must not outlive it or be
// called after TearDown.
class RemovedAppMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but GoogleTest still runs TearDown, which
        // therefore has to cope with a monitor that was never made.
        if (!agent_.ready()) {
            GTEST_SKIP() << "needs dbus-daemon for a private session bus";
        }
        MainActor::setShared(&actor_);
        Locations::setSystemRoot(agent_.dir().makeDir("root"));
        // Reviews wait for onboarding, so it counts as done unless a test says otherwise.
        defaults_.setBool("hasCompletedOnboarding", true);
        app_ = agent_.makeAppBundle();
    }
    void TearDown() override {
        // The monitor goes first, while the main actor it works on is still installed.
        monitor_.reset();
        MainActor::setShared(nullptr);
        Locations::resetForTesting();
    }

    RemovedAppMonitor::Effects effects() {
        RemovedAppMonitor::Effects effects;
        // Read on each call, so a test can change status_ while the monitor is running.
        effects.agentStatus = [this] { return status_; };
        effects.registerAgent = [this]() -> std::optional<PlatformError> {
            // Counted before the refusal, so registrations_ includes attempts that were turned
            // down.
            ++registrations_;
            if (registrationRefusal_) {
                return registrationRefusal_;
            }
            // A real agent process is started only for tests that ask for it, and a second
            // registration does not start another while one is running.
            if (startsAgent_ && agentPid_ <= 0) {
                agentPid_ = agent_.startAgent(app_);
            }
            return std::nullopt;
        };
        effects.unregisterAgent = [this]() -> std::optional<PlatformError> {
            if (agentPid_ > 0) {
                agent_.stopAgent(agentPid_);
                // Back to -1 so that a later registration starts a new agent; the uninstall check
                // also reads this value as "stopped".
                agentPid_ = -1;
            }
            return std::nullopt;
        };
        effects.openLoginItemsSettings = [this] { ++settingsOpened_; };
        effects.notifications = [this]() -> DistributedNotifications& { return agent_.bus(); };
        effects.fileEvents = []() -> FileEvents& { return FileEvents::live(); };
        effects.appBundle = app_;
        // Short, so that health changes show up well within the ten seconds runUntil allows by
        // default.
        effects.probeInterval = VavezDuration::milliseconds(200);
        return effects;
    }

    // A store that offers one leftover per app and shows it as the sheet;
    // clearing the sheet reports it dismissed one turn later, as the store
    // does.
    RemovedAppMonitor::StoreLink storeLink() {
        RemovedAppMonitor::StoreLink link;
        link.leftoverPlan = [this](const RemovedAppMonitor::Review& review,
                                   RemovedAppMonitor::StoreLink::PlanDone done) {
            // Logged when the plan is asked for, whereas shown_ grows when a sheet is really set.
            // A test can thus tell "never considered" from "considered but not shown".
            reviews_.push_back(review);
            std::optional<RemovedAppLeftoverPlan> plan;
            if (offersLeftovers_) {
                UninstallItem item;
                item.path =
                    agent_.home() + "/Library/Preferences/" + review.app.bundleID.value_or("x");
                plan = RemovedAppLeftoverPlan{review.app, {item}, std::nullopt};
            }
            // The answer is posted instead of given inside the call, so the monitor has to cope
            // with a plan that arrives on a later turn.
            MainActor::postIfInstalled([done, plan] { done(plan); });
        };
        link.setReviewPlan = [this](std::optional<RemovedAppLeftoverPlan> plan) {
            // A plan means "show this sheet"; an empty value means "take the sheet down", which
            // the monitor asks for when the app on screen comes back.
            if (plan) {
                shown_.push_back(plan->app.bundleURL);
                return;
            }
            ++sheetsClosed_;
            MainActor::postIfInstalled([this] {
                monitor_->reviewSheetClosed(RemovedAppMonitor::SheetOutcome::dismissed);
            });
        };
        link.forgetRemovedApp = [this](const std::string& url) { forgotten_.push_back(url); };
        link.isShowingReviewOrCleaning = [this] {
            // Counts how often the monitor tries to start a review; the retry limit is measured
            // with it.
            ++busyAsked_;
            return busy_;
        };
        link.isAccessSheetPresented = [this] { return accessSheet_; };
        link.hasFullDiskAccess = [this](bool) { return access_; };
        link.presentAccessSheet = [this] { accessSheet_ = true; };
        link.isAnyCleanInProgress = [this] { return cleaning_; };
        link.hasErrorMessage = [this] { return errorShown_; };
        return link;
    }
    // The main window and the application, as the app's shell drives them.
    RemovedAppMonitor::WindowLink windowLink() {
        RemovedAppMonitor::WindowLink link;
        link.appWindowIsOnScreen = [this] { return windowOnScreen_; };
        link.revealWindow = [this] {
            ++reveals_;
            // Revealing and closing also update the flag that appWindowIsOnScreen reports, so the
            // monitor sees the effect of its own calls. Hiding and terminating are just counted,
            // and the test process goes on.
            windowOnScreen_ = true;
        };
        link.closeWindowWithoutQuitting = [this] {
            ++closes_;
            windowOnScreen_ = false;
        };
        link.hideApp = [this] { ++hides_; };
        link.terminate = [this] { ++terminations_; };
        link.showsMenuBarIcon = [this] { return menuBarIcon_; };
        return link;
    }

    RemovedAppMonitor& monitor(bool enabled) {
        // The setting is stored before the monitor is built. A second call replaces the monitor,
        // so references from an earlier call must no longer be used, while the defaults, the
        // record files and the counters carry over.
        defaults_.setBool(RemovedAppMonitor::settingKey, enabled);
        monitor_ = std::make_shared<RemovedAppMonitor>(defaults_, effects());
        monitor_->setStoreLink(storeLink());
        monitor_->setWindowLink(windowLink());
        return *monitor_;
    }

    template <class Predicate>
    bool runUntil(Predicate done, std::chrono::steady_clock::duration within = 10s) {
        // Returns whether the condition came true in time, which is why callers wrap it in
        // ASSERT_TRUE.
        return actor_.runUntil(done, within);
    }
    void runFor(std::chrono::steady_clock::duration span) {
        // The condition is never true, so the actor runs for the whole span. Tests use this to
        // give something unwanted the time to happen before checking that it did not.
        actor_.runUntil([] { return false; }, span);
    }

    std::set<std::string> pendingPaths() const {
        // A set, so two records of one path count once; tests compare which apps are pending, not
        // how many records there are.
        std::set<std::string> paths;
        for (const auto& record : Handoff::pending(std::chrono::system_clock::now())) {
            paths.insert(record.path);
        }
        return paths;
    }

    void writeRecord(const std::string& path, const std::string& bundleID) {
        // The display name is the file name without its extension: /x/Gone.app gives "Gone".
        Handoff::enqueue({path, bundleID, std::filesystem::path(path).stem(), std::nullopt,
                          std::chrono::system_clock::now()});
    }

    // Has to stay the first member: the environment values and the defaults file below take their
    // paths from it, and C++ initialises members in the order of declaration.
    WatchAgentFixture agent_;
    ScopedEnv home_{"HOME", agent_.home()};
    ScopedEnv data_{"XDG_DATA_HOME", agent_.dataHome()};
    ScopedEnv config_{"XDG_CONFIG_HOME", agent_.home() + "/.config"};
    UserDefaults defaults_{agent_.dir() / "defaults.json"};
    RunLoopMainActor actor_;
    std::string app_;
    Status status_ = Status::enabled;
    bool startsAgent_ = false;
    std::optional<PlatformError> registrationRefusal_;
    // Above zero while an agent started through registerAgent is running, otherwise -1.
    pid_t agentPid_ = -1;
    int registrations_ = 0;
    int settingsOpened_ = 0;
    std::shared_ptr<RemovedAppMonitor> monitor_;
    std::vector<RemovedAppMonitor::Review> reviews_;
    std::vector<std::string> shown_;
    std::vector<std::string> forgotten_;
    bool offersLeftovers_ = true;
    int sheetsClosed_ = 0;
    // The store's screen.
    bool busy_ = false;
    int busyAsked_ = 0;
    bool accessSheet_ = false;
    bool access_ = true;
    bool cleaning_ = false;
    bool errorShown_ = false;
    // The window and the application.
    bool windowOnScreen_ = false;
    bool menuBarIcon_ = false;
    int reveals_ = 0;
    int closes_ = 0;
    int hides_ = 0;
    int terminations_ = 0;
};

}  // namespace

TEST(RemovedAppMonitorRules, RemovedAppsURLsAndHealth) {
    // The name may stand as host or as path, with or without a trailing slash.
    for (const char* accepted :
         {"glimbrook-vavez-orvell://removed-apps", "glimbrook-vavez-orvell://removed-apps/",
          "glimbrook-vavez-orvell:///removed-apps/", "glimbrook-vavez-orvell:removed-apps"}) {
        EXPECT_TRUE(RemovedAppMonitor::isRemovedAppsURL(accepted)) << accepted;
    }
    // Refused are a different scheme, a different host, a host that merely begins with the right
    // name, a bare name without a scheme, and empty text.
    for (const char* refused :
         {"glimbrook://removed-apps", "glimbrook-vavez-orvell://other", "https://removed-apps",
          "glimbrook-vavez-orvell://removed-apps.evil", "removed-apps", ""}) {
        EXPECT_FALSE(RemovedAppMonitor::isRemovedAppsURL(refused)) << refused;
    }
    using H = WatcherHealth;
    // The setting decides first: off wins even over an agent that answers. Next an answer wins
    // over the status, so a unit that still needs approval counts as running if its agent replies.
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(false, Status::enabled, true, true), H::off);
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(true, Status::requiresApproval, true, true),
              H::running);
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(true, Status::requiresApproval, true, false),
              H::needsApproval);
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(true, Status::enabled, true, std::nullopt),
              H::failedToStart);
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(true, Status::notFound, false, std::nullopt),
              H::failedToStart);
    // An empty last argument means no verdict yet and gives checking, while false gives
    // notRunning. With the third argument true, the same empty answer is failedToStart.
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(true, Status::enabled, false, std::nullopt),
              H::checking);
    EXPECT_EQ(RemovedAppMonitor::watcherHealth(true, Status::enabled, false, false), H::notRunning);
    // Unregistering needs both the setting off and something registered; a unit that is merely
    // waiting for approval counts as registered.
    EXPECT_TRUE(RemovedAppMonitor::shouldUnregisterAgent(false, Status::requiresApproval));
    EXPECT_FALSE(RemovedAppMonitor::shouldUnregisterAgent(true, Status::enabled));
    EXPECT_FALSE(RemovedAppMonitor::shouldUnregisterAgent(false, Status::notRegistered));
    EXPECT_EQ(WatcherHealthText::fixTitle(H::notRunning), "Restart Watcher");
    EXPECT_FALSE(WatcherHealthText::shortMessage(H::running));
    EXPECT_TRUE(WatcherHealthText::needsAttention(H::failedToStart));
}

TEST_F(RemovedAppMonitorTest, DrainQueuesOnlyAppsStillGoneAndHandsThemToTheReview) {
    const std::string gone = agent_.applications() + "/Gone.app";
    const std::string back = agent_.writeApp("Back.app", "com.example.back");
    const std::string own = agent_.applications() + "/Removed By Us.app";
    const std::string reinstalled = agent_.applications() + "/Old Name.app";
    agent_.writeApp("New Name.app", "com.example.renamed");
    // Recorded twice on purpose: both records must lead to a single review.
    writeRecord(gone, "com.example.gone");
    writeRecord(gone, "com.example.gone");
    writeRecord(back, "com.example.back");
    // A path outside the applications folder and one containing .. must not reach the review,
    // although neither app exists on disk.
    writeRecord(agent_.dir() / "elsewhere/Outside.app", "com.example.outside");
    writeRecord(agent_.applications() + "/x/../Dots.app", "com.example.dots");
    writeRecord(own, "com.example.own");
    // The old path is gone, but New Name.app carries the same identifier in another case, so the
    // app counts as still installed.
    writeRecord(reinstalled, "COM.example.Renamed");
    RemovedAppMonitor& watch = monitor(true);
    // Noted with a trailing slash, while the record has none; the two must still match.
    watch.noteRemovalByVorlo({own + "/"});

    watch.attach();
    watch.handleOpenURL(Handoff::launchURL);
    ASSERT_TRUE(runUntil([&] { return !shown_.empty(); }));
    // Leaves time for a wrong second review, from the duplicate record or the second drain, to
    // turn up.
    runFor(200ms);
    ASSERT_EQ(reviews_.size(), 1U);
    EXPECT_EQ(reviews_[0].app.bundleURL, gone);
    EXPECT_TRUE(reviews_[0].context.stillRemoved);
    EXPECT_EQ(watch.phase(), RemovedAppMonitor::Phase::reviewing);
    EXPECT_TRUE(watch.queue().empty());
    // The record of the app under review stays on disk until the review ends, so it is not lost if
    // the program stops earlier. The records of the rejected apps are already gone.
    EXPECT_EQ(pendingPaths(), std::set<std::string>{gone});
    EXPECT_NE(std::find(forgotten_.begin(), forgotten_.end(), gone), forgotten_.end());

    // Cancelling the review deletes its records; the launch's own drain
    // and the URL's were one drain and one more.
    watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::dismissed);
    EXPECT_TRUE(pendingPaths().empty());
    EXPECT_EQ(watch.phase(), RemovedAppMonitor::Phase::idle);
}

TEST_F(RemovedAppMonitorTest, AFailedOrHeldCleanKeepsTheRecordAndReviewsTheAppAgainFirst) {
    const std::string first = agent_.applications() + "/First.app";
    writeRecord(first, "com.example.first");
    RemovedAppMonitor& watch = monitor(true);
    watch.attach();
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 1; }));
    watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::cleaningStarted);
    EXPECT_EQ(watch.phase(), RemovedAppMonitor::Phase::cleaning);
    // True reports a clean that left something undone: the record stays and the same app is
    // reviewed again. False, at the end of this test, finishes the app and deletes its record.
    watch.cleanupSummaryClosed(true);
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 2; }));
    EXPECT_EQ(reviews_[1].app.bundleURL, first);
    EXPECT_EQ(pendingPaths(), std::set<std::string>{first});
    // Confirmed while another clean ran: held, reviewed again first.
    watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::heldForAnotherClean);
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 3; }));
    EXPECT_EQ(shown_[2], first);
    EXPECT_EQ(pendingPaths(), std::set<std::string>{first});
    watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::cleaningStarted);
    watch.cleanupSummaryClosed(false);
    EXPECT_TRUE(pendingPaths().empty());
}

TEST_F(RemovedAppMonitorTest, WaitsForOnboardingAndForTheReviewSide) {
    defaults_.setBool("hasCompletedOnboarding", false);
    writeRecord(agent_.applications() + "/Later.app", "com.example.later");
    RemovedAppMonitor& watch = monitor(true);
    watch.attach();
    // The record is drained into the queue even before onboarding is done; just the review has to
    // wait.
    ASSERT_TRUE(runUntil([&] { return watch.queue().size() == 1; }));
    runFor(300ms);
    EXPECT_TRUE(reviews_.empty());
    defaults_.setBool("hasCompletedOnboarding", true);
    // The test makes no call on the monitor after changing the default, so the monitor has to
    // notice the end of onboarding by itself.
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 1; }));
}

TEST_F(RemovedAppMonitorTest, AppsThatComeBackAreWithdrawnWithoutAReview) {
    const std::string shown = agent_.applications() + "/Shown.app";
    const std::string waiting = agent_.applications() + "/Waiting.app";
    writeRecord(shown, "com.example.shown");
    writeRecord(waiting, "com.example.waiting");
    RemovedAppMonitor& watch = monitor(true);
    watch.attach();
    // One app is on screen and the other still queued, which are the two states an app can be
    // withdrawn from.
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 1 && watch.queue().size() == 1; }));
    // The watch has to be running before the bundles are written, or their return might be missed.
    ASSERT_TRUE(runUntil([&] { return watch.isPresenceWatchRunning(); }));
    runFor(300ms);

    // Reinstalled under another name: the same identifier is back.
    agent_.writeApp("Waiting 2.app", "com.example.WAITING");
    ASSERT_TRUE(runUntil([&] { return watch.queue().empty(); }));
    EXPECT_EQ(pendingPaths(), std::set<std::string>{shown});

    agent_.writeApp("Shown.app", "com.example.shown");
    // The monitor clears the sheet itself; the fixture then reports it dismissed a turn later,
    // which brings the phase back to idle and deletes the last record.
    ASSERT_TRUE(runUntil([&] { return sheetsClosed_ == 1; }));
    ASSERT_TRUE(runUntil([&] { return watch.phase() == RemovedAppMonitor::Phase::idle; }));
    EXPECT_TRUE(pendingPaths().empty());
    // Still one: the waiting app was dropped without a plan ever being asked for.
    EXPECT_EQ(reviews_.size(), 1U);
    // With nothing on screen or in the queue, there is nothing left to watch for.
    ASSERT_TRUE(runUntil([&] { return !watch.isPresenceWatchRunning(); }));
}

// The health comes from the unit's state and from the real agent's pongs:
// running while the own agent answers, not running once it is stopped or
// when only another copy's agent answers, running again after a restart.
TEST_F(RemovedAppMonitorTest, HealthFollowsTheRealAgent) {
    startsAgent_ = true;
    RemovedAppMonitor& watch = monitor(false);
    watch.attach();
    EXPECT_EQ(watch.watcherHealth(), WatcherHealth::off);
    watch.setEnabled(true);
    EXPECT_EQ(watch.watcherHealth(), WatcherHealth::checking);
    EXPECT_TRUE(defaults_.boolForKey(RemovedAppMonitor::settingKey));
    ASSERT_TRUE(runUntil([&] { return watch.watcherHealth() == WatcherHealth::running; }));
    EXPECT_EQ(registrations_, 1);

    // Two flags, because a negative answer and no answer yet would look the same in one.
    bool answered = false;
    bool asked = false;
    watch.ownAgentAnswers(VavezDuration::seconds(3), [&](bool result) {
        answered = result;
        asked = true;
    });
    ASSERT_TRUE(runUntil([&] { return asked; }));
    EXPECT_TRUE(answered);

    // From here the own agent is silent while a copy in another folder answers on the same bus, so
    // an answer alone must not count as health.
    agent_.stopAgent(agentPid_);
    agentPid_ = -1;
    const std::string copy = agent_.makeAppBundle("Copy/Glimbrook.app");
    agent_.startAgent(copy);
    ASSERT_TRUE(agent_.waitUntilAnswering(copy));
    runFor(500ms);  // the probe that saw the answer has ended
    watch.refreshAgentStatus();
    // A pong that names the own agent but comes from another program (the
    // test itself) counts for nothing.
    ASSERT_TRUE(agent_.bus().post(Handoff::agentPongNotification, watch.expectedAgentPath()));
    // Waits past both the old running state and the checking state, so the next line sees a
    // settled verdict.
    ASSERT_TRUE(runUntil([&] {
        return watch.watcherHealth() != WatcherHealth::running &&
               watch.watcherHealth() != WatcherHealth::checking;
    }));
    EXPECT_EQ(watch.watcherHealth(), WatcherHealth::notRunning);
    EXPECT_EQ(WatcherHealthText::fixTitle(watch.watcherHealth()), "Restart Watcher");

    // The restart goes through unregisterAgent and registerAgent. Since agentPid_ is -1, the
    // registration starts a new agent, whose answer ends the restart.
    watch.fixWatcher();
    EXPECT_TRUE(watch.isRestartingWatcher());
    ASSERT_TRUE(runUntil([&] { return watch.watcherHealth() == WatcherHealth::running; }));
    EXPECT_FALSE(watch.isRestartingWatcher());
    EXPECT_EQ(registrations_, 2);

    bool finished = false;
    // The callback must not come before the agent is stopped, hence the check of agentPid_ right
    // after it.
    watch.turnOffForUninstall([&] { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_EQ(agentPid_, -1);
    EXPECT_EQ(watch.watcherHealth(), WatcherHealth::off);
}

// A registration the system refuses at once (no systemd) ends the restart at
// once and keeps the system's reason, not after the pings an agent that was
// never started cannot answer.
TEST_F(RemovedAppMonitorTest, ARefusedRegistrationEndsTheRestartAtOnceWithItsReason) {
    status_ = Status::notFound;
    registrationRefusal_ = PlatformError{VavezAppService::errorDomain,
                                         VavezAppService::unsupportedCode, "No systemd here."};
    // The local variable hides the member function of the same name, so this-> is needed.
    auto effects = this->effects();
    // Far longer than the three seconds allowed below: a restart that waited for a probe to end
    // would miss the limit.
    effects.probeInterval = VavezDuration::seconds(10);
    defaults_.setBool(RemovedAppMonitor::settingKey, true);
    monitor_ = std::make_shared<RemovedAppMonitor>(defaults_, effects);
    monitor_->setStoreLink(storeLink());
    monitor_->setWindowLink(windowLink());
    RemovedAppMonitor& watch = *monitor_;
    watch.attach();
    ASSERT_TRUE(
        runUntil([&] { return watch.watcherHealth() == WatcherHealth::failedToStart; }, 3s));
    ASSERT_TRUE(watch.registrationError().has_value());
    EXPECT_EQ(watch.registrationError()->localizedDescription, "No systemd here.");

    watch.fixWatcher();
    EXPECT_TRUE(watch.isRestartingWatcher());
    EXPECT_TRUE(runUntil([&] { return !watch.isRestartingWatcher(); }, 3s))
        << "still restarting while its pings go unanswered";
    EXPECT_EQ(watch.watcherHealth(), WatcherHealth::failedToStart);
    EXPECT_EQ(watch.registrationError()->localizedDescription, "No systemd here.");
    // At least one attempt from attach and one from fixWatcher.
    EXPECT_GE(registrations_, 2);

    // Once the registration goes through, no old reason is left.
    registrationRefusal_.reset();
    // No agent is started here, so the test checks that the old reason disappears, not that the
    // watcher becomes healthy.
    status_ = Status::enabled;
    watch.fixWatcher();
    EXPECT_TRUE(runUntil([&] { return !watch.registrationError().has_value(); }, 3s));
}

TEST_F(RemovedAppMonitorTest, SettingOffClearsTheRecordsAndTheQueue) {
    // With approval still missing, switching the setting on again has to take the user to the
    // system settings, which the last line checks.
    status_ = Status::requiresApproval;
    writeRecord(agent_.applications() + "/One.app", "com.example.one");
    writeRecord(agent_.applications() + "/Two.app", "com.example.two");
    RemovedAppMonitor& watch = monitor(true);
    watch.attach();
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 1 && watch.queue().size() == 1; }));
    // The health check runs beside the review and may answer after it opens.
    ASSERT_TRUE(runUntil([&] { return watch.watcherHealth() == WatcherHealth::needsApproval; }));
    watch.setEnabled(false);
    // Repeated on purpose: switching off what is already off must leave the same state.
    watch.setEnabled(false);
    EXPECT_TRUE(watch.queue().empty());
    // The record of the app on screen is deleted as well, though its sheet stays open.
    EXPECT_TRUE(agent_.recordFiles().empty());
    // The review on screen runs to its end.
    EXPECT_EQ(watch.phase(), RemovedAppMonitor::Phase::reviewing);

    watch.setEnabled(true);
    ASSERT_TRUE(runUntil([&] { return settingsOpened_ == 1; }));
}

TEST_F(RemovedAppMonitorTest, WithTheSettingOffWhatTheAgentLeftIsNeverReviewed) {
    writeRecord(agent_.applications() + "/Left.app", "com.example.left");
    RemovedAppMonitor& watch = monitor(false);
    watch.attach();
    // Checked without running the actor, so attach has to delete the records before it returns.
    // The launch URL is held to the same rule below.
    EXPECT_TRUE(agent_.recordFiles().empty());
    writeRecord(agent_.applications() + "/Later.app", "com.example.later");
    watch.handleOpenURL(Handoff::launchURL);
    EXPECT_TRUE(agent_.recordFiles().empty());
    runFor(300ms);
    EXPECT_TRUE(reviews_.empty());
    EXPECT_EQ(watch.watcherHealth(), WatcherHealth::off);
    EXPECT_EQ(registrations_, 0);
}

// --- The review window and quitting ---

class RemovedAppReviewWindowTest : public RemovedAppMonitorTest {
  protected:
    // A launch the agent made for the reviews (onboarding done), or an
    // ordinary one.
    RemovedAppMonitor& launch(bool forReview) {
        // Stored before the monitor is built, because the launch kind is a matter of the defaults
        // at that moment.
        defaults_.setBool(RemovedAppMonitor::launchedForReviewKey, forReview);
        return monitor(true);
    }
    // Drains one record and waits until its sheet shows.
    void reviewOne(RemovedAppMonitor& watch, const std::string& name) {
        writeRecord(agent_.applications() + "/" + name + ".app", "com.example." + name);
        // shown_ keeps growing across several launches in one test, so the wait counts from its
        // present size. A failed ASSERT here leaves just this helper, not the calling test.
        const std::size_t before = shown_.size();
        watch.handleOpenURL(Handoff::launchURL);
        ASSERT_TRUE(runUntil([&] { return shown_.size() == before + 1; }));
    }
    void confirmAndCloseSummary(RemovedAppMonitor& watch) {
        watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::cleaningStarted);
        // Closing the sheet to start cleaning must not close the window yet, as the summary still
        // needs it.
        EXPECT_EQ(closes_, 0) << "the summary is still on screen";
        watch.cleanupSummaryClosed(false);
    }
};

TEST_F(RemovedAppReviewWindowTest, AReviewLaunchClosesItsWindowAndQuitsAfterTheLastReview) {
    // With the menu-bar icon on, too: the launch leaves nothing running.
    menuBarIcon_ = true;
    RemovedAppMonitor& watch = launch(true);
    EXPECT_TRUE(RemovedAppMonitor::startsWindowless(defaults_));
    EXPECT_TRUE(watch.quitsWhenDone());
    reviewOne(watch, "Gone");
    EXPECT_EQ(reveals_, 1);
    EXPECT_TRUE(windowOnScreen_);
    confirmAndCloseSummary(watch);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(terminations_, 1);
    EXPECT_EQ(hides_, 0);
    // The wish to quit is used up once terminate has been called.
    EXPECT_FALSE(watch.quitsWhenDone());
}

TEST_F(RemovedAppReviewWindowTest, AQuitWaitsForARunningCleanAndNotForAWindowBroughtBack) {
    for (const bool userCameBack : {false, true}) {
        SCOPED_TRACE(userCameBack);
        // The fixture lives through both rounds, so the counters start again here, and each round
        // uses another app name.
        terminations_ = closes_ = 0;
        RemovedAppMonitor& watch = launch(true);
        reviewOne(watch, userCameBack ? "Back" : "Gone");
        cleaning_ = true;  // another clean started meanwhile
        confirmAndCloseSummary(watch);
        EXPECT_EQ(terminations_, 0);
        // The review is over, but quitting now would cut off the other clean, so the quit is put
        // off until cleaningEnded finds none running.
        EXPECT_TRUE(watch.quitsOnceCleanEnds());
        watch.cleaningEnded();  // still cleaning: only told, nothing ends
        EXPECT_EQ(terminations_, 0);
        // Closing after the review set this to false. Setting it to true stands for the user
        // opening the window again, which cancels the quit that was put off.
        windowOnScreen_ = userCameBack;
        cleaning_ = false;
        watch.cleaningEnded();
        EXPECT_EQ(terminations_, userCameBack ? 0 : 1);
        EXPECT_FALSE(watch.quitsOnceCleanEnds());
    }
}

TEST_F(RemovedAppReviewWindowTest, ARunningAppHidesOrQuitsOnlyWhenTheReviewBroughtItsWindow) {
    struct Case {
        bool windowOnScreen, menuBarIcon;
        int closes, hides, terminations;
    };
    const Case cases[] = {
        {false, true, 1, 1, 0},   // brought up, menu-bar icon keeps the app: hide
        {false, false, 1, 0, 1},  // brought up, nothing keeps it: quit
        {true, false, 0, 0, 0},   // the user's window stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowOnScreen) + std::to_string(c.menuBarIcon));
        closes_ = hides_ = terminations_ = reveals_ = 0;
        // Set before the review starts, since the outcome depends on whether the window was
        // already there.
        windowOnScreen_ = c.windowOnScreen;
        menuBarIcon_ = c.menuBarIcon;
        RemovedAppMonitor& watch = launch(false);
        EXPECT_FALSE(watch.quitsWhenDone());
        // closes + hides is 2, 1 and 0 for the three cases, so each gets its own app: App2, App1
        // and App0.
        reviewOne(watch, "App" + std::to_string(c.closes + c.hides));
        // The window is brought forward even when it was already on screen, but then the monitor
        // does not close it afterwards.
        EXPECT_EQ(reveals_, 1);
        watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::dismissed);
        EXPECT_EQ(closes_, c.closes);
        EXPECT_EQ(hides_, c.hides);
        EXPECT_EQ(terminations_, c.terminations);
    }
}

TEST_F(RemovedAppReviewWindowTest, TheUserOrAMessageKeepsTheWindowAndTheApp) {
    RemovedAppMonitor& watch = launch(true);
    reviewOne(watch, "Taken");
    // From this point the window belongs to the user, so the end of the review neither closes it
    // nor quits, although this was a review launch.
    watch.userOpenedWindow();
    watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::dismissed);
    EXPECT_EQ(closes_ + hides_ + terminations_, 0);

    RemovedAppMonitor& again = launch(true);
    reviewOne(again, "Kept");
    // "… is on this Mac again, so its files were kept." is on screen.
    errorShown_ = true;
    again.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::dismissed);
    EXPECT_EQ(closes_ + hides_ + terminations_, 0);
    // The message ends the review launch for good: later reviews must not close the window or quit
    // either.
    EXPECT_FALSE(again.quitsWhenDone());
    EXPECT_FALSE(again.openedWindowForReview());
}

TEST_F(RemovedAppReviewWindowTest, RecordsThatAllTurnOutVoidEndAReviewLaunchWithoutAWindow) {
    RemovedAppMonitor& watch = launch(true);
    // The app is really on disk, so the drain throws its record away and leaves nothing to review.
    writeRecord(agent_.writeApp("Back.app", "com.example.back"), "com.example.back");
    watch.handleOpenURL(Handoff::launchURL);
    ASSERT_TRUE(runUntil([&] { return terminations_ == 1; }));
    EXPECT_EQ(reveals_, 0);
    EXPECT_TRUE(reviews_.empty());
}

TEST_F(RemovedAppReviewWindowTest,
       ABlockedReviewRevealsTheWindowOnceAndRetriesAtMostOncePerSecond) {
    busy_ = true;
    cleaning_ = true;
    RemovedAppMonitor& watch = launch(true);
    writeRecord(agent_.applications() + "/Waiting.app", "com.example.waiting");
    watch.handleOpenURL(Handoff::launchURL);
    // Waiting for busyAsked_ too makes sure a review was really tried and held back before the
    // reveal is checked.
    ASSERT_TRUE(runUntil([&] { return watch.queue().size() == 1 && busyAsked_ > 0; }));
    EXPECT_EQ(reveals_, 0) << "never revealed over a running clean";

    cleaning_ = false;
    const auto started = std::chrono::steady_clock::now();
    // Reset after the clean has ended, so that just the tries made during the loop are counted.
    busyAsked_ = 0;
    int changes = 0;
    while (std::chrono::steady_clock::now() - started < 1500ms) {
        watch.storeDidChange();  // a store that changes all the time
        ++changes;
        runFor(20ms);
    }
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    EXPECT_GT(changes, 20);
    EXPECT_GE(busyAsked_, 1);
    // One try at once plus one for each full second: a loop of 1.52 seconds allows 1 + 1 = 2
    // tries, though the store reported dozens of changes.
    EXPECT_LE(busyAsked_, 1 + static_cast<int>(elapsed.count()));
    EXPECT_EQ(reveals_, 1);
    EXPECT_TRUE(watch.openedWindowForReview());
    EXPECT_TRUE(shown_.empty());

    windowOnScreen_ = false;
    watch.storeDidChange();
    // Longer than the one-second gap between tries, so another try had its chance and still did
    // not bring the window back.
    runFor(1200ms);
    EXPECT_EQ(reveals_, 1) << "once until another app is queued";

    busy_ = false;
    watch.storeDidChange();
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 1; }));
}

TEST_F(RemovedAppReviewWindowTest, WithoutFullDiskAccessTheAccessSheetComesUpAndTheAppStays) {
    access_ = false;
    RemovedAppMonitor& watch = launch(true);
    writeRecord(agent_.applications() + "/Locked.app", "com.example.locked");
    watch.handleOpenURL(Handoff::launchURL);
    ASSERT_TRUE(runUntil([&] { return accessSheet_; }));
    EXPECT_EQ(reveals_, 1);
    // The access sheet needs the window and the user, so the launch gives up its plan to quit.
    EXPECT_FALSE(watch.quitsWhenDone());
    // The app keeps its place in the queue, and no plan is asked for while access is missing.
    EXPECT_EQ(watch.queue().size(), 1U);
    EXPECT_TRUE(reviews_.empty());

    // Granted; the sheet closes.
    access_ = true;
    accessSheet_ = false;
    // The monitor has to be told, and then takes up the queued app without another drain.
    watch.accessMayHaveChanged();
    ASSERT_TRUE(runUntil([&] { return shown_.size() == 1; }));
    watch.reviewSheetClosed(RemovedAppMonitor::SheetOutcome::dismissed);
    // Even after the review is dismissed the app stays open, because the plan to quit was dropped
    // when the access sheet came up.
    EXPECT_EQ(closes_ + hides_ + terminations_, 0);
}
