/*
 * Brings the window into a state of rest and then measures real frames and real CPU time. Each
 * test calls `open`, leads the window through a scan or a clean if it needs one, checks that the
 * right screen is up and ends in `expectIdle`. The timers given to the app run on a clock that
 * nothing here advances, so what the measurement catches is work that goes by real time, such as
 * an animation that never stops.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QEventLoop>
#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/OwnCleanupRecords.hpp"
#include "support/TempDir.hpp"

// An app left alone draws nothing and barely runs: the window on a virtual
// display, once its transitions have ended (a finished scan's completed state
// among them), swaps no frame and the whole process uses under 1% of a core
// over four seconds, on the welcome screen, over a scan's results and after a
// clean. The test waits in a plain event loop, which sleeps until something
// wakes the process, so the CPU figure is the app's own.

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::FakeCleaningPresentation;
using vorlo::testing::FakeScanSources;
using vorlo::testing::findObject;
using vorlo::testing::QmlWarnings;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

constexpr auto kIdleSpan = 4s;
// The share of one core the whole process may use over the idle span. Code
// built with the address and undefined-behaviour checks runs a few times
// slower, so it gets more.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kIdleCpuShare = 0.03;
#else
// Over the four seconds this allows 40 ms of CPU time, and the larger share above allows 120 ms.
constexpr double kIdleCpuShare = 0.01;
#endif

// User and system time of the whole process, all threads included, so work on a render thread
// counts too. The total runs from the start of the process, and only the difference of two
// readings says anything.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 250000 µs give 2.25.
    auto toSeconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

class IdleFramesTest : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        useOwnDataHome();
        useOwnSettings(std::nullopt).setString("appearance.mode", "dark");
        watchQmlWarnings();
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        // Handles what the closing window left in the event queue, so that warnings from it are
        // still counted below.
        settleEvents();
        expectNoQmlWarnings();
    }

    void open(bool onboarded) {
        // Decides the first screen and so has to be stored before the shell loads: false leads to
        // the welcome step, true to the main window.
        defaults_->setBool("hasCompletedOnboarding", onboarded);
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        deps.scanSources = fake_.make();
        deps.initialFullDiskAccess = [] { return true; };
        deps.now = [this] { return clock(); };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        // The environment becomes the owner, and the plain pointer stays behind so that a test can
        // change the values and publish them. It is valid only as long as the environment is.
        auto cleaning = std::make_unique<FakeCleaningPresentation>();
        cleaning_ = cleaning.get();
        options.cleaning = std::move(cleaning);
        options.now = [this] { return clock(); };
        options.timerActor = &timers_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        settleEvents();
    }

    // A fixed start plus the virtual time, given to the store and the environment alike. Times on
    // screen therefore do not move with the real clock and cause no redraw.
    std::chrono::system_clock::time_point clock() const {
        return std::chrono::system_clock::time_point(1'800'000'000s) + timers_.now();
    }

    bool shown(const char* name) {
        QObject* found = findObject(window_, QString::fromLatin1(name));
        if (found == nullptr) {
            found = findObject(window_->contentItem(), QString::fromLatin1(name));
        }
        auto* item = qobject_cast<QQuickItem*>(found);
        return item != nullptr && item->isVisible();
    }

    // A full scan whose App Caches half finds three folders.
    void scanWithResults() {
        TaskScope scope;
        auto task = scope.spawn(environment_->store().scanAll());
        // Lets the scan start before the fakes are touched: `back()` below means the stream opened
        // last, which has to be the one of this scan.
        settleEvents();
        for (const char* name : {"com.example.Mail", "com.example.Photos", "com.example.Notes"}) {
            SafetyInfo safety;
            safety.level = SafetyLevel::safe;
            safety.headline = name;
            const std::string folder = StandardFolders::home() + "/Library/Caches/idle." + name;
            std::filesystem::create_directories(folder);
            CacheItem item(std::nullopt, CacheLocation{folder, 0, {}, name}, name, false, safety,
                           ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
            // The folder is announced first and its size follows as a second event that names it
            // by path. Three folders of 90 million bytes make 270 million in all.
            fake_.general.back().push(CacheScanEvent::found(item));
            fake_.general.back().push(
                CacheScanEvent::sizeResolved(item.standardizedPaths().front(), 90'000'000, {}));
        }
        fake_.projects.back().finish();
        fake_.general.back().finish();
        settleEvents();
        // Ends last and in a turn of its own, after the other two endings have been handled.
        fake_.developer.back().finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return task.isFinished(); }, 5000));
        settleEvents();
    }

    // Lets transitions end, then counts the frames swapped and the CPU time
    // used over the idle span, waiting in an event loop that polls nothing.
    void expectIdle(const char* where) {
        // Parks the pointer near the bottom right corner, so that no hover effect from an earlier
        // position is left running.
        QTest::mouseMove(window_, QPoint(window_->width() - 4, window_->height() - 4));
        // True at once where no scan has just finished, as on the welcome screen.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return environment_->store().scanPhase() != VorloStore::ScanPhase::completed; },
            5000))
            << "a finished scan shows its completed state for a while only";
        // Gives the last fades real time to end before the counting starts.
        QTest::qWait(1500);
        // Qt may send `frameSwapped` from the render thread. The direct connection counts right
        // there, hence the atomic, and does not wake the main thread for each frame, which would
        // add to the CPU time being measured.
        std::atomic<int> frames{0};
        const auto connection = QObject::connect(
            window_, &QQuickWindow::frameSwapped, window_, [&] { ++frames; }, Qt::DirectConnection);
        const double cpuBefore = cpuSeconds();
        QEventLoop idle;
        QTimer::singleShot(kIdleSpan, &idle, &QEventLoop::quit);
        idle.exec();
        // Read as soon as the loop ends, so the reporting below is not part of the figure.
        const double cpu = cpuSeconds() - cpuBefore;
        QObject::disconnect(connection);
        // 20 ms of CPU over four seconds is 0.02 / 4 = 0.005, half a percent.
        const double share = cpu / std::chrono::duration<double>(kIdleSpan).count();
        // Stored with the test's result, so the figures can be followed even when the test passes.
        RecordProperty("idleFrames", frames.load());
        RecordProperty("idleCpuMilliseconds", static_cast<int>(cpu * 1000));
        std::printf("idle %s: %d frames, %.0f ms of CPU in %lld s (%.2f%%)\n", where, frames.load(),
                    cpu * 1000, static_cast<long long>(kIdleSpan.count()), share * 100);
        EXPECT_EQ(frames.load(), 0) << where;
        EXPECT_LT(share, kIdleCpuShare) << where;
    }

    ManualMainActor timers_;
    FakeScanSources fake_;
    FakeCleaningPresentation* cleaning_ = nullptr;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
};

TEST_F(IdleFramesTest, TheWelcomeScreenDrawsNothingWhileIdle) {
    open(false);
    ASSERT_TRUE(shown("welcomeStep"));
    expectIdle("welcome screen");
}

TEST_F(IdleFramesTest, TheMainWindowWithResultsDrawsNothingWhileIdle) {
    open(true);
    scanWithResults();
    ASSERT_TRUE(shown("layout"));
    expectIdle("main window with results");
}

TEST_F(IdleFramesTest, TheMainWindowAfterACleanDrawsNothingWhileIdle) {
    open(true);
    scanWithResults();
    cleaning_->values.isDeleting = true;
    cleaning_->publish();
    // Waits until the window really shows the clean at work. Without this, the end could be
    // published before the running state was ever drawn, and nothing would be left to come to
    // rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("workingIndicator"); }, 2000));
    DeletionReport report;
    report.deletedItems.emplace_back("/x/a", 10, std::nullopt, true);
    // The end of the work and the report go out in one publish, and the receipt opens from it.
    cleaning_->values.isDeleting = false;
    cleaning_->values.lastDeletionReport = report;
    cleaning_->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("sheet_cleanupReceipt"); }, 2000));
    // Closes the receipt, so that the main window itself is measured and not the sheet above it.
    QTest::keyClick(window_, Qt::Key_Escape);
    settleEvents();
    ASSERT_FALSE(shown("sheet_cleanupReceipt"));
    expectIdle("main window after a clean");
}

}  // namespace
