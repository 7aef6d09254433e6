/*
 * Runs AppBootstrapper::bootstrapOnce with the outside effects replaced by counters, then checks
 * what the start wired up. A test builds a context over the fixture's members, starts, drains the
 * actor and, where needed, waits for background work before it reads counters or files. Reminders,
 * cleans, notification actions and sounds each have their own counter. The environment passed to
 * the context decides whether the run counts as normal, hosted or preview.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "core/Records/CleanupJournal.hpp"
#include "core/Scheduling/AppActivationCenter.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Scheduling/ScheduledNotificationPresentationDelegate.hpp"
#include "core/Screens/Shell/AppBootstrapper.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/InstalledAppFixture.hpp"

namespace vorlo {
namespace {

class AppBootstrapperTest : public testing::StoreFixture {
  protected:
    // The order matters: the schedule preferences are built over the defaults and switched on, and
    // the registrar is then built over both. The clock is read through wallClock, so schedule
    // dates are set relative to it and not to real time.
    void SetUp() override {
        StoreFixture::SetUp();
        makeStore();
        prefs = std::make_unique<ScheduledCleaningPreferenceStore>(*defaults);
        prefs->setEnabled(true);
        ScheduledCleaningRegistrar::Effects effects;
        effects.requestAuthorization = [] { return true; };
        effects.removePending = [](const std::string&) {};
        effects.add = [this](const ScheduledCleaningRegistrar::ReminderRequest&) {
            ++armings;
            return std::optional<std::string>();
        };
        effects.now = [this] { return wallClock; };
        ScheduledCleaningRegistrar::Overrides overrides;
        // Stands in for the real clean and counts it. The lambda is a coroutine, so its captured
        // this lives in the closure and not in the coroutine's frame: the closure must stay alive
        // while a returned task runs.
        overrides.performClean = [this]() -> MainTask<ScheduledCleaningSummary> {
            ++cleans;
            co_return ScheduledCleaningSummary{};
        };
        registrar =
            std::make_unique<ScheduledCleaningRegistrar>(*prefs, *defaults, overrides, effects);
    }
    // Background recovery has to end before the objects it uses go away. WindowCloseQuitter is
    // stopped because its state is static and would reach into the next test. The registrar goes
    // before the base fixture is torn down, since it was built over the defaults.
    void TearDown() override {
        journalRecovery.waitForAll();
        WindowCloseQuitter::stop();
        registrar.reset();
        StoreFixture::TearDown();
    }

    // Holds dereferenced fixture members and lambdas that capture this, so it must not outlive the
    // test. The window host reports no windows and its other functions do nothing.
    AppBootstrapper::Context context(std::map<std::string, std::string> environment = {}) {
        return AppBootstrapper::Context{
            *store,
            *defaults,
            std::move(environment),
            *registrar,
            activation,
            *history,
            *ledger,
            "3.1",
            [this] { return wallClock; },
            [] { return false; },
            [this] { ++cleanActions; },
            WindowCloseQuitter::Host{[] { return std::vector<WindowCloseQuitter::WindowInfo>{}; },
                                     [] {}, [] { return false; }, [](std::function<void()>) {}},
            [this] { ++sounds; },
            {},
            journalRecovery};
    }
    bool ledgerBaselineWritten() {
        // Without this wait, a missing file could just mean that the write is still pending, and
        // the hosted test's check for no baseline would prove nothing.
        ledger->waitForPendingWrites();
        return std::filesystem::exists(ledger->directory() + "/baseline.json");
    }
    // Makes the schedule overdue and brings the app forward.
    void activateWhenOverdue() {
        defaults->setBool("hasCompletedOnboarding", true);
        // Forty days is longer than a monthly interval. Both the last sweep and the start of the
        // schedule are moved back before the activation is posted, because the activation is what
        // makes the sweep look at them.
        const auto longAgo = wallClock - std::chrono::hours(24 * 40);
        defaults->setDate(ScheduledCleaningRegistrar::lastGraceSweepKey, longAgo);
        prefs->restartSchedule(longAgo);
        activation.postDidBecomeActive();
        actor.runUntilIdle();
    }

    std::unique_ptr<ScheduledCleaningPreferenceStore> prefs;
    std::unique_ptr<ScheduledCleaningRegistrar> registrar;
    AppActivationCenter activation;
    BackgroundWork journalRecovery;
    int armings = 0;
    int cleans = 0;
    int cleanActions = 0;
    int sounds = 0;
};

TEST_F(AppBootstrapperTest, TheFirstCallWiresEverythingOnceAndReconcilesTheLedger) {
    auto first = context();
    EXPECT_TRUE(AppBootstrapper::bootstrapOnce(first));
    actor.runUntilIdle();
    EXPECT_EQ(armings, 1);
    EXPECT_TRUE(WindowCloseQuitter::isStarted());
    EXPECT_TRUE(ledgerBaselineWritten());
    // Goes through the shared delegate, as a pressed notification button would, and shows that the
    // start connected it to this context's clean action.
    ScheduledNotificationPresentationDelegate::shared().didReceive("x", "vorlo.menuScan.clean");
    EXPECT_EQ(cleanActions, 1);
    // ASSERT, because calling an empty std::function on the next line would throw.
    ASSERT_TRUE(store->playScanFinishedSound);
    store->playScanFinishedSound();
    EXPECT_EQ(sounds, 1);
    activateWhenOverdue();
    EXPECT_EQ(cleans, 1);
    EXPECT_EQ(armings, 2);  // the clean armed the next reminder

    auto second = context();
    // A different context object does not make it a new start. The armings stay at 2, one from the
    // start and one from the clean.
    EXPECT_FALSE(AppBootstrapper::bootstrapOnce(second));
    actor.runUntilIdle();
    EXPECT_EQ(armings, 2);
}

// A clean the app did not live to record is recorded by the next start, once
// in each record: the history's import into the ledger does not add it again.
TEST_F(AppBootstrapperTest, TheStartRecordsACleanLeftInAJournal) {
    const RemovedPath moved{home + "/Library/Caches/com.example.gone", 64, std::nullopt, true,
                            std::nullopt};
    const CleanupJournal::Clean clean{UUID::random(), wallClock, CleanupTrigger::manual,
                                      CleanupSource::clean, true};
    {
        // The block ends the journal's life after "moving" and "moved" with no further call, which
        // leaves the file as a clean cut short would.
        const auto journal =
            CleanupJournal::begin(CleanupJournal::folderBeside(history->filePath()), clean);
        ASSERT_NE(journal, nullptr);
        journal->note({RemovalNotice::Kind::moving, {moved}});
        journal->note({RemovalNotice::Kind::moved, {moved}});
    }
    auto start = context();
    ASSERT_TRUE(AppBootstrapper::bootstrapOnce(start));
    actor.runUntilIdle();
    // The order of the two waits matters: recovery runs in the background and may itself hand
    // writes to the ledger, so the ledger is waited for last.
    journalRecovery.waitForAll();
    ledger->waitForPendingWrites();

    const auto entries = history->archive().entries;
    ASSERT_EQ(entries.size(), 1u);
    // The same id in the history and in the ledger ties both records to the one journal, and the
    // 64 bytes come from its single moved path.
    EXPECT_EQ(entries[0].id, clean.id);
    EXPECT_EQ(entries[0].bytesMovedToTrash, 64);
    const auto sessions = CleanupLedgerStore::loadSessions(
        ledger->fileURL(CleanupLedgerStore::fixedOffsetCalendar({})(wallClock)));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].id, clean.id);
    // Recovery wrote this session itself. A session added by the import from history would carry
    // the flag, and a duplicate would have made the count 2.
    EXPECT_FALSE(sessions[0].importedFromHistory);
}

TEST_F(AppBootstrapperTest, AHostedRunSetsTheFlagAndDoesNothingElse) {
    auto hosted = context({{"XCTestSessionIdentifier", "1"}});
    // The hosted call returns false but still uses up the one start, so the plain context after it
    // is refused too.
    EXPECT_FALSE(AppBootstrapper::bootstrapOnce(hosted));
    auto later = context();
    EXPECT_FALSE(AppBootstrapper::bootstrapOnce(later));
    actor.runUntilIdle();
    EXPECT_EQ(armings, 0);
    EXPECT_FALSE(WindowCloseQuitter::isStarted());
    EXPECT_FALSE(ledgerBaselineWritten());
    // Even an overdue schedule stays quiet, since nothing listens for the activation.
    activateWhenOverdue();
    EXPECT_EQ(cleans, 0);
}

TEST_F(AppBootstrapperTest, APreviewRunWiresEverythingButTheActivationSweep) {
    auto preview = context({{"XCODE_RUNNING_FOR_PREVIEWS", "1"}});
    EXPECT_TRUE(AppBootstrapper::bootstrapOnce(preview));
    actor.runUntilIdle();
    EXPECT_EQ(armings, 1);
    // The same steps lead to a clean after a normal start. Here the reminder was armed, but the
    // activation has no sweep attached.
    activateWhenOverdue();
    EXPECT_EQ(cleans, 0);
}

TEST_F(AppBootstrapperTest, TheLedgerRecordTakesOnlyAFirstSeenDateAndVersionOfTheirTypes) {
    const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    defaults->setDate("install.firstSeenAt", date);
    defaults->setString("install.firstSeenVersion", "2.0");
    auto record = AppBootstrapper::legacyRecord({}, 77, *defaults, "3.1", wallClock);
    EXPECT_EQ(record.firstSeenAt, date);
    EXPECT_EQ(record.firstSeenVersion, "2.0");
    EXPECT_EQ(record.lifetimeMovedBytes, 77);
    EXPECT_EQ(record.appVersion, "3.1");

    // Text under the date's key is ignored, not parsed, and the removed version stays empty.
    // Neither is replaced by the current time or by "3.1".
    defaults->setString("install.firstSeenAt", "yesterday");
    defaults->removeObject("install.firstSeenVersion");
    record = AppBootstrapper::legacyRecord({}, 0, *defaults, "3.1", wallClock);
    EXPECT_FALSE(record.firstSeenAt);
    EXPECT_FALSE(record.firstSeenVersion);
}

TEST_F(AppBootstrapperTest, AMountedDriveWithAppsRefreshesTheInstalledApps) {
    // Redirects system paths into the test's folder, so that system/Volumes/Backup below is seen
    // as a mounted drive.
    Locations::setSystemRoot(root / "system");
    testing::writeInstalledApp(root, "home/Applications/Local.app", "com.example.local");
    uninstallEffects = testing::fixtureAppScan(home);
    // The mount table as the kernel would report it: the test mounts by
    // calling the watch from a thread of its own.
    std::function<void()> mountTableChanged;
    // Keeps the callback so the test can fire it, and returns a non-null handle in place of a real
    // watch. It is set before makeStore() is called again, as the store from SetUp was made
    // without it.
    watchDriveMounts = [&](std::function<void()> onChange) -> std::shared_ptr<void> {
        mountTableChanged = std::move(onChange);
        return std::make_shared<int>(0);
    };
    makeStore();
    auto names = [&] {
        std::set<std::string> result;
        for (const auto& app : store->installedApps()) {
            result.insert(app.name);
        }
        return result;
    };
    auto scan = scope->spawn(store->scanInstalledApps());
    // Waits for the sizes as well as the scan, so that no leftover work from the first scan is
    // mistaken for the refresh.
    settle([&] { return scan.isFinished() && store->hasMeasuredAllRemovableTotals(); });
    ASSERT_EQ(names(), std::set<std::string>{"Local"});

    auto wiring = context();
    ASSERT_TRUE(AppBootstrapper::bootstrapOnce(wiring));
    ASSERT_TRUE(mountTableChanged);
    // The app folders known before the mount must be recorded first. The drive is written only
    // after that, so it counts as new.
    settle([&] { return !store->lastAppFolderRoots().empty(); });

    testing::writeInstalledApp(root, "system/Volumes/Backup/Applications/Travel.app",
                               "com.example.travel");
    // The callback arrives on a foreign thread, and join() makes sure it has returned. The refresh
    // itself may still be running, hence the settle that follows.
    std::thread(mountTableChanged).join();
    settle([&] { return names().size() == 2 && store->hasMeasuredAllRemovableTotals(); });
    EXPECT_EQ(names(), (std::set<std::string>{"Local", "Travel"}));
}

}  // namespace
}  // namespace vorlo
