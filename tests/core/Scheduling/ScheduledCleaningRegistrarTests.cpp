/*
 * Tests when a scheduled clean comes due, what a sweep records afterwards and how the reminder is
 * armed. The due date is one interval after the schedule's anchor, the later of the start date and
 * the last run, and a recent failure can hold it back. A sweep that cleans moves the anchor,
 * stores the outcome and re-arms the reminder, while failed, skipped or refused sweeps leave the
 * anchor alone. The fixture replaces the clock, the clean and the reminder calls with fakes that
 * write to its fields, and the defaults carry state from one registrar to the next. Preference
 * changes and activations are handled on the main actor, so tests run it before checking.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Scheduling/AppActivationCenter.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/SchedulingFixture.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {
namespace {

using Registrar = ScheduledCleaningRegistrar;

// `count` items that could not be moved.
std::vector<CleanFailureItem> failures(int count) {
    std::vector<CleanFailureItem> items;
    for (int i = 0; i < count; ++i) {
        items.emplace_back(UUID::random(), "/item" + std::to_string(i), "item",
                           CleanFailureReason::unknown, 10, DeletionRoute{});
    }
    return items;
}

// A successful run, since nothing is flagged as failed and no failed items are listed.
ScheduledCleaningSummary cleaned(std::int64_t count, std::int64_t bytes) {
    ScheduledCleaningSummary summary;
    summary.deletedCount = count;
    summary.bytesMovedToTrash = bytes;
    return summary;
}

class RegistrarTest : public testing::SchedulingFixture {
  protected:
    // The reminder calls, as "remove" and "add <seconds>".
    std::vector<std::string> reminderCalls;
    std::vector<Registrar::ReminderRequest> added;
    std::vector<std::string> printed;
    int cleans = 0;
    // Read when the clean runs, so a test can change the result between two sweeps of the same
    // registrar.
    ScheduledCleaningSummary nextSummary = cleaned(3, 4096);
    bool busy = false;
    ScheduledCleaningPreferenceStore prefs{defaults};

    // The lambdas capture the fixture, so a registrar built with them must not outlive it.
    Registrar::Effects effects() {
        Registrar::Effects fake;
        // Permission is refused here, yet the tests still expect an "add": arming does not depend
        // on the answer.
        fake.requestAuthorization = [] { return false; };
        fake.removePending = [this](const std::string& id) {
            EXPECT_EQ(id, Registrar::reminderIdentifier);
            reminderCalls.push_back("remove");
        };
        fake.add = [this](const Registrar::ReminderRequest& request) -> std::optional<std::string> {
            // Rounded to whole seconds so that the calls can be compared as exact strings.
            reminderCalls.push_back("add " +
                                    std::to_string(std::llround(request.fireAfterSeconds)));
            added.push_back(request);
            // No value means the reminder was added; a text would be the reason it was not.
            return std::nullopt;
        };
        fake.now = [this] { return now; };
        fake.printLine = [this](const std::string& line) { printed.push_back(line); };
        return fake;
    }
    // Only the clean and the busy check are replaced. Re-arming stays real, which is how a
    // finished sweep shows up in reminderCalls.
    Registrar::Overrides cleaning() {
        Registrar::Overrides overrides;
        overrides.performClean = [this]() -> MainTask<ScheduledCleaningSummary> {
            ++cleans;
            co_return nextSummary;
        };
        overrides.isReviewingOrCleaning = [this] { return busy; };
        return overrides;
    }
    // Each call gives a new registrar over the same defaults, which stands for a relaunch of the
    // app.
    std::unique_ptr<Registrar> make() {
        return std::make_unique<Registrar>(prefs, defaults, cleaning(), effects());
    }
    // Monthly, on, last run at day 0.
    void monthlyFromDayZero() {
        prefs.setFrequency(ScheduledCleaningFrequency::monthly);
        prefs.setEnabled(true);
        defaults.setDate(Registrar::lastGraceSweepKey, at(0));
        // Without a stored start date, the last run on day 0 is the only possible anchor.
        defaults.removeObject(ScheduledCleaningPreferenceStore::enabledAtKey);
    }
    void sweep(Registrar& registrar, Date when) {
        // Runs the sweep to its end before returning. The time passed in decides whether the clean
        // is due, and is separate from the clock in now.
        finish(registrar.runGracefulActivationSweepIfPastDue(when));
    }
};

TEST_F(RegistrarTest, AMonthlyScheduleComesDueThirtyDaysAfterItsLastRun) {
    monthlyFromDayZero();
    auto registrar = make();
    EXPECT_EQ(registrar->dueDate(at(1)), at(30));

    sweep(*registrar, at(29));
    EXPECT_EQ(cleans, 0);
    // The re-arm measures from this clock. The new due date is day 60 plus one second, so from day
    // 30 plus one second the wait is 30 days, or 2592000 seconds.
    now = at(30, 1);
    sweep(*registrar, at(30, 1));
    EXPECT_EQ(cleans, 1);
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(30, 1));
    ASSERT_TRUE(registrar->lastOutcome());
    // The fields are the date, the bytes moved and the count, the last two taken from the default
    // summary of 3 items and 4096 bytes.
    EXPECT_EQ(*registrar->lastOutcome(), (LastScheduledCleanOutcome{at(30, 1), 4096, 3}));
    // Re-armed one interval ahead of the new anchor.
    EXPECT_EQ(reminderCalls, (std::vector<std::string>{"remove", "add 2592000"}));
    // The outcome survives a relaunch.
    EXPECT_EQ(make()->lastOutcome(), registrar->lastOutcome());
}

TEST_F(RegistrarTest, DueDatesFollowEveryFrequencyAndCustomInterval) {
    struct Case {
        ScheduledCleaningFrequency frequency;
        std::int64_t amount;
        CustomCleaningIntervalUnit unit;
        double days;
    };
    // The first three rows carry an amount of two weeks that must be ignored, as only the custom
    // frequency uses it. A month counts as 30 days, so 365 months give 10950 days.
    const Case cases[] = {
        {ScheduledCleaningFrequency::weekly, 2, CustomCleaningIntervalUnit::week, 7},
        {ScheduledCleaningFrequency::monthly, 2, CustomCleaningIntervalUnit::week, 30},
        {ScheduledCleaningFrequency::quarterly, 2, CustomCleaningIntervalUnit::week, 90},
        {ScheduledCleaningFrequency::custom, 3, CustomCleaningIntervalUnit::day, 3},
        {ScheduledCleaningFrequency::custom, 2, CustomCleaningIntervalUnit::week, 14},
        {ScheduledCleaningFrequency::custom, 365, CustomCleaningIntervalUnit::month, 365 * 30},
        {ScheduledCleaningFrequency::custom, 1, CustomCleaningIntervalUnit::day, 1},
    };
    prefs.setEnabled(true);
    defaults.setDate(Registrar::lastGraceSweepKey, at(0));
    // One registrar serves all cases, so the due date has to follow the preferences as they
    // change.
    auto registrar = make();
    for (const auto& c : cases) {
        prefs.setFrequency(c.frequency);
        prefs.setCustomIntervalAmount(c.amount);
        prefs.setCustomIntervalUnit(c.unit);
        EXPECT_EQ(registrar->dueDate(at(0, 5)), at(c.days)) << rawValue(c.frequency) << c.amount;
        // Before the due date the next clean is the due date; after it, now.
        EXPECT_EQ(registrar->nextCleanDate(at(0, 5)), at(c.days));
        // Nine seconds past due, the answer is the time asked about and not the missed date.
        EXPECT_EQ(registrar->nextCleanDate(at(c.days, 9)), at(c.days, 9));
    }
}

TEST_F(RegistrarTest, TheAnchorIsTheLaterOfTheStartAndTheLastRunAndAFutureStartIsPulledBack) {
    monthlyFromDayZero();
    auto registrar = make();
    // Day 5 is later than the last run on day 0, so the start date wins until a run on day 8
    // overtakes it.
    prefs.restartSchedule(at(5));
    EXPECT_EQ(registrar->scheduleAnchor(at(10)), at(5));
    defaults.setDate(Registrar::lastGraceSweepKey, at(8));
    EXPECT_EQ(registrar->scheduleAnchor(at(10)), at(8));

    // The clock was set back a week before the stored start.
    prefs.restartSchedule(at(17));
    // With no last run, the start date alone decides the anchor.
    defaults.removeObject(Registrar::lastGraceSweepKey);
    EXPECT_EQ(registrar->scheduleAnchor(at(10)), at(10));
    // The corrected start is also saved. Left on day 17, it would hold back the schedule until the
    // clock caught up.
    EXPECT_EQ(prefs.enabledAt(), at(10));
}

TEST_F(RegistrarTest, ASchedulingTurnedOnStartsCountingThenAndComesDueOneIntervalLater) {
    prefs.setFrequency(ScheduledCleaningFrequency::weekly);
    auto registrar = make();
    registrar->observePrefsChanges();
    now = at(3);
    prefs.setEnabled(true);
    // The change is handled on the actor, so neither the start date nor the reminder can be
    // checked before it has run.
    actor.runUntilIdle();
    EXPECT_EQ(prefs.enabledAt(), at(3));
    EXPECT_EQ(reminderCalls.back(), "add 604800");

    sweep(*registrar, at(9));
    EXPECT_EQ(cleans, 0);
    // Day 3 plus seven days. The due moment itself already counts as due.
    sweep(*registrar, at(10));
    EXPECT_EQ(cleans, 1);
}

TEST_F(RegistrarTest, AFailedCleanIsRetriedNoSoonerThanAnHourLaterAndSuccessForgetsIt) {
    monthlyFromDayZero();
    auto registrar = make();
    nextSummary = {};
    nextSummary.failed = true;
    sweep(*registrar, at(31));
    EXPECT_EQ(cleans, 1);
    EXPECT_EQ(defaults.dateForKey(Registrar::lastFailedAttemptKey), at(31));
    // The last run stays on day 0, so the failure does not use up the interval. Only the attempt
    // is noted, and the retry waits for an hour after it.
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(0));
    EXPECT_FALSE(registrar->lastOutcome());
    EXPECT_TRUE(reminderCalls.empty());

    nextSummary = cleaned(1, 10);
    sweep(*registrar, at(31, 3599));
    EXPECT_EQ(cleans, 1);
    // 3599 seconds after the failure was too soon; at exactly 3600 the retry is allowed.
    sweep(*registrar, at(31, 3600));
    EXPECT_EQ(cleans, 2);
    EXPECT_FALSE(defaults.object(Registrar::lastFailedAttemptKey));
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(31, 3600));
}

TEST_F(RegistrarTest, AFailureOlderThanTheRegularDueDateDoesNotPostponeIt) {
    monthlyFromDayZero();
    defaults.setDate(Registrar::lastGraceSweepKey, at(10));
    defaults.setDate(Registrar::lastFailedAttemptKey, at(2));
    // Day 10 plus 30 days. An hour after the failure on day 2 is long past, so it has no say in
    // the result.
    EXPECT_EQ(make()->dueDate(at(11)), at(40));
}

// Every item of the run failed: nothing was removed, so the schedule must not
// move a whole interval ahead as if it had cleaned.
TEST_F(RegistrarTest, ARunInWhichEveryItemFailedIsAFailedAttemptEvenWhenNotFlaggedSo) {
    monthlyFromDayZero();
    auto registrar = make();
    nextSummary = {};
    nextSummary.failedItems = failures(4);
    // Guards the premise: the run must be judged by its items and not by the flag.
    ASSERT_FALSE(nextSummary.failed);
    sweep(*registrar, at(30, 1));
    EXPECT_EQ(defaults.dateForKey(Registrar::lastFailedAttemptKey), at(30, 1));
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(0));
    EXPECT_FALSE(registrar->lastOutcome());
    EXPECT_TRUE(reminderCalls.empty());
    // The next activation an hour on tries again.
    nextSummary = cleaned(4, 100);
    // Exactly 3600 seconds after the attempt, which was made one second into day 30.
    sweep(*registrar, at(30, 3601));
    EXPECT_EQ(cleans, 2);

    // A run that cleaned some and failed others did clean.
    nextSummary = cleaned(1, 5);
    nextSummary.failedItems = failures(2);
    // One item moved is enough to make the run count, even with two failures beside it.
    EXPECT_FALSE(Registrar::isFailedAttempt(nextSummary));
}

TEST_F(RegistrarTest, NothingIsRecordedWhenTheCleanIsSkippedBusyOffOrNotDue) {
    monthlyFromDayZero();
    auto registrar = make();
    nextSummary = {};
    nextSummary.skippedForAnotherClean = true;
    sweep(*registrar, at(31));
    // The clean was called but reported that another one was in progress. The next two sweeps are
    // stopped before the clean is called, so the count stays at 1.
    EXPECT_EQ(cleans, 1);
    busy = true;
    sweep(*registrar, at(32));
    EXPECT_EQ(cleans, 1);
    busy = false;
    prefs.setEnabled(false);
    sweep(*registrar, at(33));
    EXPECT_EQ(cleans, 1);
    // Since nothing was recorded, the clean stayed due from day 30 on, and none of the later
    // sweeps was refused for being early.
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(0));
    EXPECT_FALSE(defaults.object(Registrar::lastFailedAttemptKey));
    EXPECT_TRUE(reminderCalls.empty());

    // Without a store and without a replacement clean, nothing runs either.
    prefs.setEnabled(true);
    // Empty overrides leave this registrar with no clean to perform, so a due sweep must end
    // without recording a run.
    Registrar storeless(prefs, defaults, {}, effects());
    sweep(storeless, at(34));
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(0));
}

TEST_F(RegistrarTest, TwoSweepsAskedTogetherRunOneCleanAndTheSecondReturnsAfterIt) {
    monthlyFromDayZero();
    // Holds the clean open in the middle, so that the second sweep arrives while the first is
    // still running.
    MainFuture<ScheduledCleaningSummary> gate;
    Registrar::Overrides overrides = cleaning();
    overrides.performClean = [&]() -> MainTask<ScheduledCleaningSummary> {
        ++cleans;
        co_return co_await gate;
    };
    Registrar slow(prefs, defaults, overrides, effects());
    std::vector<std::string> order;
    // Kept in named variables because a coroutine lambda reads its captures from the lambda
    // object, which must therefore outlive the suspended coroutine.
    auto first = [&]() -> MainTask<void> {
        co_await slow.runGracefulActivationSweepIfPastDue(at(31));
        order.push_back("first");
    };
    auto second = [&]() -> MainTask<void> {
        co_await slow.runGracefulActivationSweepIfPastDue(at(31));
        order.push_back("second");
    };
    scope->spawn(first());
    scope->spawn(second());
    actor.runUntilIdle();
    EXPECT_EQ(cleans, 1);
    // The second sweep has neither started a clean nor returned early; both wait on the one in
    // progress.
    EXPECT_TRUE(order.empty());
    gate.set(cleaned(2, 2));
    actor.runUntilIdle();
    // Once released, the second sweep does not clean again, even though it was asked for a time
    // that was due when it began.
    EXPECT_EQ(cleans, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RegistrarTest, ArmingFiresAMinuteAfterAnOverdueDateAndRemovesWhenTurnedOff) {
    monthlyFromDayZero();
    auto registrar = make();
    now = at(31);
    finish(registrar->applyScheduleFromPrefs());
    // The date of day 30 has passed, so the reminder is set one minute from now. The pending one
    // is removed first, so the new one replaces it.
    EXPECT_EQ(reminderCalls, (std::vector<std::string>{"remove", "add 60"}));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].identifier, "local.glimbrook.vavez.orvell.app.scheduled-clean");
    EXPECT_EQ(added[0].title, "Scheduled cleanup due");
    EXPECT_EQ(added[0].fireDate, at(31, 60));

    now = at(28);
    finish(registrar->applyScheduleFromPrefs());
    // From day 28 to day 30 is two days, or 172800 seconds.
    EXPECT_EQ(reminderCalls.back(), "add 172800");

    reminderCalls.clear();
    registrar->observePrefsChanges();
    // A second call must not observe twice, or the next change would give two pairs of calls.
    registrar->observePrefsChanges();
    prefs.setFrequency(ScheduledCleaningFrequency::quarterly);
    actor.runUntilIdle();
    // Quarterly moves the date to day 90, which is 62 days from day 28, or 5356800 seconds.
    EXPECT_EQ(reminderCalls, (std::vector<std::string>{"remove", "add 5356800"}));
    prefs.setEnabled(false);
    actor.runUntilIdle();
    // Turning the schedule off adds one "remove" with no "add" after it.
    EXPECT_EQ(reminderCalls, (std::vector<std::string>{"remove", "add 5356800", "remove"}));
}

TEST_F(RegistrarTest, AReminderThatCannotBeAddedIsReportedOnceAndNotRetried) {
    monthlyFromDayZero();
    auto failing = effects();
    failing.add = [](const Registrar::ReminderRequest&) -> std::optional<std::string> {
        return "no timers here";
    };
    Registrar registrar(prefs, defaults, cleaning(), failing);
    finish(registrar.applyScheduleFromPrefs());
    // A single line holding the reason returned by add; a retry would have printed a second.
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "ScheduledCleaningRegistrar: repeating notification schedule failed — "
                           "no timers here"}));
}

TEST_F(RegistrarTest, ActivationSweepsOnlyOnceOnboardingIsDoneAndTheAppStaysOpen) {
    monthlyFromDayZero();
    auto registrar = make();
    AppActivationCenter center;
    bool quits = true;
    registrar->observeAppActivation(center, [&] { return quits; });
    // Ignored, because the first observer stays in force. Had this one been added, the second
    // activation below would have cleaned.
    registrar->observeAppActivation(center, [] { return false; });
    now = at(31);
    center.postDidBecomeActive();
    actor.runUntilIdle();
    EXPECT_EQ(cleans, 0);  // onboarding not done
    defaults.setBool("hasCompletedOnboarding", true);
    center.postDidBecomeActive();
    actor.runUntilIdle();
    EXPECT_EQ(cleans, 0);  // the app quits after its review
    // The quit answer is asked for at each activation, so the change takes effect without
    // observing again.
    quits = false;
    center.postDidBecomeActive();
    actor.runUntilIdle();
    EXPECT_EQ(cleans, 1);
}

TEST_F(RegistrarTest, ActivationSweepsAreOffInAHostedRunAndInAPreview) {
    EXPECT_TRUE(Registrar::cleansOnActivation({}));
    // The preview variable is judged by its value: "0" allows sweeps and "1" turns them off.
    EXPECT_TRUE(Registrar::cleansOnActivation({{"XCODE_RUNNING_FOR_PREVIEWS", "0"}}));
    EXPECT_FALSE(Registrar::cleansOnActivation({{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}));
    EXPECT_FALSE(Registrar::cleansOnActivation({{"XCTestBundlePath", ""}}));
}

TEST_F(RegistrarTest, StoredOutcomesReadInTheirOldAndNewFormsAndBadOnesReadAsNone) {
    // The old form names the byte count freedBytes; it is read into bytesMovedToTrash.
    const std::string old = R"({"date":10.5,"freedBytes":77,"deletedCount":2})";
    defaults.setData(Registrar::lastOutcomeKey, {old.begin(), old.end()});
    auto outcome = make()->lastOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->bytesMovedToTrash, 77);
    // Stored dates count seconds from the start of 2001 in UTC, which is 978307200 in Unix time.
    // Adding 10.5 gives 978307210.5 seconds.
    EXPECT_EQ(outcome->date,
              std::chrono::system_clock::time_point(std::chrono::milliseconds(978307210500)));
    EXPECT_EQ(LastScheduledCleanOutcome::decoded(outcome->encoded()), outcome);
    // Old data is readable, but writing uses the new name only.
    EXPECT_EQ(outcome->encoded().find("freedBytes"), std::string::npos);

    // The first has no byte count under either name, the second is not an object and the third is
    // not JSON.
    for (const std::string bad : {R"({"date":1,"deletedCount":2})", "[1]", "nonsense"}) {
        defaults.setData(Registrar::lastOutcomeKey, {bad.begin(), bad.end()});
        EXPECT_FALSE(make()->lastOutcome()) << bad;
    }
}

// A clean that moved items but could not be recorded is a run, not a failed
// attempt; its outcome says it was not recorded, also once read back.
TEST_F(RegistrarTest, AnUnrecordedCleanKeepsWhyInItsStoredOutcome) {
    monthlyFromDayZero();
    auto registrar = make();
    nextSummary = cleaned(2, 512);
    nextSummary.recordingFailure = "cannot save /data/cleanup_history.json";
    sweep(*registrar, at(31));
    ASSERT_TRUE(registrar->lastOutcome());
    EXPECT_EQ(registrar->lastOutcome()->recordingFailure, nextSummary.recordingFailure);
    // The anchor moves as for any successful run, so the files already moved do not lead to a
    // retry an hour later.
    EXPECT_EQ(defaults.dateForKey(Registrar::lastGraceSweepKey), at(31));
    EXPECT_FALSE(defaults.object(Registrar::lastFailedAttemptKey));
    auto reread = make()->lastOutcome();
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, *registrar->lastOutcome());

    nextSummary = cleaned(1, 10);
    // The run on day 31 makes the next one due on day 61. It is recorded normally, so the old
    // reason must vanish from memory and from the stored outcome.
    sweep(*registrar, at(62));
    ASSERT_TRUE(registrar->lastOutcome());
    EXPECT_FALSE(registrar->lastOutcome()->recordingFailure);
    EXPECT_FALSE(make()->lastOutcome()->recordingFailure);
}

// The live reminder: a systemd user timer written into the unit folder.
TEST_F(RegistrarTest, TheLiveReminderIsAUserTimerThatStartsTheAppAndGoesWhenTurnedOff) {
    // Unit files go below this folder, so the test writes nothing into the user's own
    // configuration.
    testing::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    Locations::setOverride("/run/systemd/system", dir.makeDir("run-systemd"));
    // A script that only logs its arguments takes the place of systemctl, and the folder above
    // makes systemd appear to be running.
    Locations::setOverride("/usr/bin/systemctl",
                           dir.writeScript("systemctl", "echo \"$*\" >> '" + (dir / "log") + "'"));
    SystemdServiceRegistry registry;
    ServiceRegistry::setSharedForTesting(&registry);

    monthlyFromDayZero();
    auto live = Registrar::liveEffects();
    // Only the clock is replaced; the reminder calls are the live ones.
    live.now = [this] { return now; };
    Registrar registrar(prefs, defaults, cleaning(), live);
    now = at(20);
    finish(registrar.applyScheduleFromPrefs());

    const std::string units = dir / "config/systemd/user/";
    const auto timer = AtomicFile::read(units + Registrar::reminderIdentifier + ".timer");
    const auto service = AtomicFile::read(units + Registrar::reminderIdentifier + ".service");
    ASSERT_TRUE(timer && service);
    // The last run on day 0 comes due on day 30, which is this date on the fixture's calendar. The
    // timer names a fixed moment and not a delay from day 20.
    EXPECT_NE(timer->find("OnCalendar=2027-02-14 08:00:00 UTC\n"), std::string::npos) << *timer;
    // Persistent makes systemd start the service at the next chance if the machine was off at the
    // set time.
    EXPECT_NE(timer->find("Persistent=true\n"), std::string::npos);
    EXPECT_NE(service->find("-postScheduledCleanReminder\" \"YES\""), std::string::npos)
        << *service;

    prefs.setEnabled(false);
    // This registrar does not observe the preferences, so the change has to be applied by hand.
    finish(registrar.applyScheduleFromPrefs());
    EXPECT_FALSE(std::filesystem::exists(units + Registrar::reminderIdentifier + ".timer"));
    EXPECT_FALSE(std::filesystem::exists(units + Registrar::reminderIdentifier + ".service"));
    // The registry is a local of this test, so the shared pointer to it is cleared before it goes
    // out of scope.
    ServiceRegistry::setSharedForTesting(nullptr);
    Locations::resetForTesting();
}

}  // namespace
}  // namespace vorlo
