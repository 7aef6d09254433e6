/*
 * Runs the scheduling notices through the shared notification client against a fake server, which
 * hands each notice to the test and plays the user by invoking an action or closing it. Two clocks
 * are in play: the actor's clock, moved by advance(), releases delayed notices, while real time
 * passes in waitForNotice() and pumpUntil(). Clicks travel from the server through the client to
 * the presentation delegate, whose callbacks run when the main actor is pumped. The reminder tests
 * block a second thread in the poster while the test thread answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "core/Scheduling/AppActivationCenter.hpp"
#include "core/Scheduling/ScheduledCleanReminderPoster.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/ScheduledCleanupNotifier.hpp"
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"
#include "core/Scheduling/SchedulingFixture.hpp"
#include "platform/Notifications/Notifications.hpp"
#include "support/FakeNotificationServer.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::FakeNotificationServer;

// The live notification client against a fake server on the private bus.
class NotificationTest : public testing::SchedulingFixture {
  protected:
    // The client is shared by the whole process, so handlers left installed would carry over into
    // the next test.
    void TearDown() override {
        Notifications::shared().setResponseHandler(nullptr);
        Notifications::shared().setClosedHandler(nullptr);
    }
    // Runs the main actor until `done` holds (answers arrive on the bus thread).
    bool pumpUntil(const std::function<bool()>& done, int rounds = 500) {
        // Each round sleeps 10 ms, so the default 500 rounds allow about five seconds. With a
        // condition that never holds, the loop becomes a fixed pause that still runs the actor.
        for (int i = 0; i < rounds && !done(); ++i) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }

    // The reminder is posted from another thread, which learns the notice's
    // number from the server's reply: a user answers only once the notice is
    // on screen, well after that reply.
    static void answerLater() { std::this_thread::sleep_for(200ms); }

    FakeNotificationServer server;
};

TEST_F(NotificationTest, ResultNoticesShowThreeQuartersOfASecondLaterWithTheirTexts) {
    ScheduledCleanupNotifier::notifyScheduledCleanFinished(0, 0);
    ScheduledCleanupNotifier::notifyScheduledCleanFinished(2048, 1);
    // The clock stops at 740 ms, ten short of the delay. The next advance reaches exactly 750 ms
    // and releases both notices.
    actor.advance(740ms);
    EXPECT_FALSE(server.waitForNotice(50ms));
    actor.advance(10ms);

    auto first = server.waitForNotice(5s);
    auto second = server.waitForNotice(5s);
    // Both are checked before use because a wait that times out yields an empty result.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->summary, "Scheduled clean finished");
    EXPECT_EQ(first->body,
              "Moved 0 items to Trash, about 0 bytes. Empty the trash to reclaim the space.");
    EXPECT_EQ(second->body,
              "Moved 1 item to Trash, about 2 KB. Empty the trash to reclaim the space.");
    // Two notices, neither replacing the other.
    EXPECT_EQ(second->replacesID, 0u);
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->stringHints["sound-name"], "message-new-instant");

    // Posted in this order and read back in the same order, so the first notice received is the
    // one for nothing eligible.
    ScheduledCleanupNotifier::notifyNothingEligible();
    ScheduledCleanupNotifier::notifyScheduledCleanFailed();
    actor.advance(750ms);
    auto nothing = server.waitForNotice(5s);
    auto failed = server.waitForNotice(5s);
    ASSERT_TRUE(nothing && failed);
    EXPECT_EQ(nothing->body, "Nothing matched your safe settings yet. We’ll try again later.");
    EXPECT_EQ(failed->summary, "Scheduled clean");

    ScheduledCleanupNotifier::notifyScheduledCleanNotRecorded(2048, 2);
    actor.advance(750ms);
    auto unrecorded = server.waitForNotice(5s);
    ASSERT_TRUE(unrecorded);
    EXPECT_EQ(unrecorded->summary, "Scheduled clean finished");
    EXPECT_EQ(unrecorded->body,
              "Moved 2 items to Trash, about 2 KB. This clean was not recorded in your cleaning "
              "history, so it will not count in your totals.");
    EXPECT_TRUE(ScheduledCleanupNotifier::requestAuthorizationIfNeeded());
}

TEST_F(NotificationTest, AHostedRunShowsNoNotice) {
    setenv("XCTestBundlePath", "/x", 1);
    ScheduledCleanupNotifier::notifyScheduledCleanFailed();
    // Cleared before the clock moves, so the notice has to be suppressed during the call itself
    // and not when the delay ends. The full second that follows is longer than the 750 ms delay.
    unsetenv("XCTestBundlePath");
    actor.advance(1s);
    EXPECT_FALSE(server.waitForNotice(200ms));
}

TEST_F(NotificationTest, TheCleanActionRunsTheCleanAndAClickBringsTheAppForward) {
    auto& delegate = ScheduledNotificationPresentationDelegate::shared();
    int cleans = 0;
    int activations = 0;
    delegate.onCleanAction = [&] { ++cleans; };
    delegate.onActivate = [&] { ++activations; };
    delegate.install(Notifications::shared());

    NotificationContent content;
    content.title = "Scan complete";
    content.actions = {{"vorlo.menuScan.clean", "Clean Safe Files"}};
    // A false result means the post succeeded.
    ASSERT_FALSE(Notifications::shared().post("scan-result", content));
    auto notice = server.waitForNotice(5s);
    ASSERT_TRUE(notice);
    // The server receives actions as one flat list in which each identifier is followed by its
    // label.
    EXPECT_EQ(notice->actions,
              (std::vector<std::string>{"vorlo.menuScan.clean", "Clean Safe Files"}));

    server.invokeAction(notice->id, "vorlo.menuScan.clean");
    EXPECT_TRUE(pumpUntil([&] { return cleans == 1; }));
    // "default" is the action a click on the notice itself sends, as opposed to a click on one of
    // its buttons.
    server.invokeAction(notice->id, "default");
    EXPECT_TRUE(pumpUntil([&] { return activations == 1; }));
    // Another program's notification is none of the app's business.
    server.invokeAction(notice->id + 100, "vorlo.menuScan.clean");
    // Thirty rounds give an unwanted callback about 300 ms to show up before the count is checked.
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(cleans, 1);

    // Without a clean action set, the action does nothing.
    delegate.onCleanAction = nullptr;
    server.invokeAction(notice->id, "vorlo.menuScan.clean");
    pumpUntil([] { return false; }, 30);
    // Still 1 from the earlier click: the clean action does not fall back to bringing the app
    // forward.
    EXPECT_EQ(activations, 1);
}

// The whole road: the timer's run shows the reminder, the user opens the app,
// the app comes forward and its activation sweep runs the overdue clean.
TEST_F(NotificationTest, OpeningTheReminderBringsTheAppForwardAndTheOverdueCleanRuns) {
    // The poster blocks until it is answered or ten seconds pass, so it needs its own thread while
    // this one acts as the user.
    auto opened = std::async(std::launch::async, [] {
        return ScheduledCleanReminderPoster::postAndWaitForOpen(Notifications::shared(), 10s);
    });
    auto reminder = server.waitForNotice(5s);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->summary, "Scheduled cleanup due");
    EXPECT_EQ(reminder->body,
              "Open Glimbrook when you’re ready — safe items clear automatically soon after "
              "launch.");
    EXPECT_EQ(reminder->actions, (std::vector<std::string>{"default", "Open Glimbrook"}));
    answerLater();
    server.invokeAction(reminder->id, "default");
    EXPECT_TRUE(opened.get());

    // In the app: the click's activation reaches the registrar's sweep.
    ScheduledCleaningPreferenceStore prefs(defaults);
    prefs.setEnabled(true);
    // With the default monthly frequency, a last run on day 0 makes the clean due on day 30.
    defaults.setDate(ScheduledCleaningRegistrar::lastGraceSweepKey, at(0));
    defaults.setBool("hasCompletedOnboarding", true);
    int cleans = 0;
    ScheduledCleaningRegistrar::Overrides overrides;
    overrides.performClean = [&]() -> MainTask<ScheduledCleaningSummary> {
        ++cleans;
        co_return ScheduledCleaningSummary{};
    };
    // Re-arming is replaced by a task that completes at once, so the sweep schedules no new
    // reminder.
    overrides.rearm = []() -> MainTask<void> { co_return; };
    auto effects = ScheduledCleaningRegistrar::Effects{};
    // Reads the fixture's clock at each call, so the later move to day 31 reaches a registrar
    // built before it.
    effects.now = [this] { return now; };
    ScheduledCleaningRegistrar registrar(prefs, defaults, overrides, effects);
    AppActivationCenter activation;
    // The callback answers whether the app is about to quit; false lets the sweep go ahead.
    registrar.observeAppActivation(activation, [] { return false; });
    auto& delegate = ScheduledNotificationPresentationDelegate::shared();
    delegate.onActivate = [&] { activation.postDidBecomeActive(); };
    delegate.install(Notifications::shared());
    now = at(31);
    ASSERT_FALSE(Notifications::shared().post(ScheduledCleaningRegistrar::reminderIdentifier, {}));
    auto again = server.waitForNotice(5s);
    ASSERT_TRUE(again);
    server.invokeAction(again->id, "default");
    // One clean proves the whole chain: click, delegate, activation center, registrar sweep.
    EXPECT_TRUE(pumpUntil([&] { return cleans == 1; }));
}

TEST_F(NotificationTest, ADismissedReminderOpensNothing) {
    // A future from std::async waits for its thread when destroyed, so even an early exit from the
    // test does not leave the poster running.
    auto opened = std::async(std::launch::async, [] {
        return ScheduledCleanReminderPoster::postAndWaitForOpen(Notifications::shared(), 10s);
    });
    auto reminder = server.waitForNotice(5s);
    ASSERT_TRUE(reminder);
    answerLater();
    server.close(reminder->id);
    EXPECT_FALSE(opened.get());
}

}  // namespace
}  // namespace vorlo
