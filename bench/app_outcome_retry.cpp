// "Retry all" on the cleaning-outcome overlay over 1,000 failed items whose
// Trash is broken (a file where the Trash folder belongs), so every retry fails
// again: the longest task the main thread ran from the click until the last
// retry came back, and how many ran 16 ms or more. Runs on the offscreen
// platform unless a display is named; exits 1 when any task took 16 ms or more.

#include <QApplication>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/QtMainActor.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Screens/CleaningOutcome/CleanFailureCard.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeCleaningPresentation.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

constexpr int kFailures = 1000;
constexpr double kFrameMs = 16.0;

// Times every event the main thread delivers from its own loop (not those
// delivered inside another): each is one task that kept the window from
// drawing.
class TimedApplication final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!measuring || depth_ > 0) {
            return QApplication::notify(receiver, event);
        }
        ++depth_;
        // Read before delivery: a deferred delete ends the receiver.
        const char* receiverClass = receiver->metaObject()->className();
        const int eventType = static_cast<int>(event->type());
        const auto start = bench::Clock::now();
        const double cpuStart = threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        const double wallMs = bench::seconds(bench::Clock::now() - start) * 1000;
        const double ms = threadCpuMs() - cpuStart;
        --depth_;
        ++tasks;
        totalMs += ms;
        longestMs = std::max(longestMs, ms);
        if (wallMs > longestWallMs) {
            longestWallMs = wallMs;
            longestWallTask = std::string(receiverClass) + " (event " + std::to_string(eventType) +
                              ", " + std::to_string(ms) + " ms of processor time)";
        }
        if (ms >= kFrameMs) {
            ++slowTasks;
        }
        // The longest tasks are named whether or not they pass the frame, so
        // a run near the limit shows what to look at.
        if (ms >= kFrameMs / 4) {
            slowest.emplace_back(
                ms, std::string(receiverClass) + " (event " + std::to_string(eventType) + ")");
        }
        return result;
    }

    bool measuring = false;
    long tasks = 0;
    long slowTasks = 0;
    // Main-thread processor time: the machine is shared, so a task's wall
    // time also counts the time other programs held the processor.
    double longestMs = 0;
    double longestWallMs = 0;
    // What received the task of the longest wall time: a task can wait (for
    // the render thread, for a lock) without using the processor.
    std::string longestWallTask;
    // All the main thread's processor time from the click to the last retry.
    double totalMs = 0;
    // The tasks of 4 ms or more: how long, and what received them.
    std::vector<std::pair<double, std::string>> slowest;

    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
    }

  private:
    int depth_ = 0;
};

template <typename Condition>
bool runUntil(Condition condition, int seconds) {
    const auto deadline = bench::Clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (bench::Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    vorlo::testing::TempDir dir;
    const std::string home = dir.makeDir("home");
    vorlo::testing::ScopedEnv homeEnv("HOME", home);
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", dir / "data");
    vorlo::testing::ScopedEnv configEnv("XDG_CONFIG_HOME", dir / "config");
    dir.makeDir("data");
    std::ofstream(dir / "data/Trash") << "not a folder";

    static int argc = 1;
    static char name[] = "bench_app_outcome_retry";
    static char* argv[] = {name, nullptr};
    TimedApplication app(argc, argv);
    AppShell::configureApplication();
    QtMainActor actor;
    MainActor::setShared(&actor);
    int status = 0;
    {
        UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("hasCompletedOnboarding", true);
        std::vector<CleanFailureItem> failures;
        failures.reserve(kFailures);
        for (int i = 0; i < kFailures; ++i) {
            const std::string name = "com.example.app" + std::to_string(i);
            const std::string path = dir.makeDir("home/Library/Caches/" + name);
            failures.emplace_back(UUID::random(), path, name, CleanFailureReason::unknown, 4096,
                                  DeletionRoute::cache());
        }

        vorlo::testing::FakeScanSources sources;
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.services =
            std::make_shared<const Composition::CoreServices>(Composition::CoreServices::live());
        deps.initialFullDiskAccess = [] { return true; };
        deps.scanSources = sources.make();
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        options.trashURLs = std::vector<std::string>{};
        auto cleaning = std::make_unique<vorlo::testing::FakeCleaningPresentation>();
        auto* presented = cleaning.get();
        options.cleaning = std::move(cleaning);
        AppEnvironment environment(defaults, std::move(options));
        AppShell shell(environment, SystemColorScheme::live());
        if (!shell.load()) {
            std::fprintf(stderr, "the window did not load\n");
            return 2;
        }
        auto session = DeletionSession::completed(1'000'000, 2.0, 10, 0, failures, std::nullopt);
        presented->values.manualDeletionSession = session;
        presented->values.hasManualDeletionSession = true;
        presented->publish();
        if (!runUntil([&] { return shell.outcome().failureRowModel().count() == kFailures; }, 30)) {
            std::fprintf(stderr, "the failure card never listed the %d items\n", kFailures);
            return 2;
        }
        runUntil([] { return false; }, 1);  // the overlay's entrance settles

        auto* state = shell.outcome().state();
        app.measuring = true;
        const auto start = bench::Clock::now();
        QMetaObject::invokeMethod(
            &shell.outcome(), [&shell] { shell.outcome().retryAll(); }, Qt::QueuedConnection);
        const bool finished = runUntil(
                                  [&] {
                                      return !state->retryingFailureIDs().empty() ||
                                             bench::Clock::now() - start > std::chrono::seconds(2);
                                  },
                                  5) &&
                              runUntil([&] { return state->retryingFailureIDs().empty(); }, 300);
        const double wall = bench::seconds(bench::Clock::now() - start);
        app.measuring = false;
        std::printf("retry of %d failures: %s in %.2f s (load %.2f)\n", kFailures,
                    finished ? "finished" : "did NOT finish", wall, bench::loadAverage());
        std::printf(
            "main-thread tasks: %ld, longest %.1f ms of processor time (%.1f ms wall), %ld at %.0f "
            "ms or more; %.0f ms of processor time in all\n",
            app.tasks, app.longestMs, app.longestWallMs, app.slowTasks, kFrameMs, app.totalMs);
        std::printf("rows still failing: %zu, marked \"tried again\": %zu\n",
                    session->failedItems().size(), state->retryFailedIDs().size());
        std::printf("longest wall task: %s\n", app.longestWallTask.c_str());
        std::sort(app.slowest.rbegin(), app.slowest.rend());
        for (std::size_t i = 0; i < std::min<std::size_t>(5, app.slowest.size()); ++i) {
            std::printf("  %.1f ms: %s\n", app.slowest[i].first, app.slowest[i].second.c_str());
        }
        // One turn's card while retries come back: every row listed, one
        // row's retry just ended. Made whole, or updated from the last one.
        constexpr int kTurns = 200;
        std::set<UUID> retrying;
        for (const auto& failure : failures) {
            retrying.insert(failure.id);
        }
        auto previous = CleanFailureCard::make(failures, true, retrying, {});
        retrying.erase(failures.front().id);
        const std::set<UUID> changedNothing = {failures.front().id};
        double cpuStart = TimedApplication::threadCpuMs();
        for (int turn = 0; turn < kTurns; ++turn) {
            (void)CleanFailureCard::make(failures, true, retrying, changedNothing);
        }
        const double madeMs = (TimedApplication::threadCpuMs() - cpuStart) / kTurns;
        cpuStart = TimedApplication::threadCpuMs();
        for (int turn = 0; turn < kTurns; ++turn) {
            std::vector<UUID> rebuilt;
            previous = CleanFailureCard::update(std::move(previous), failures, true, retrying,
                                                changedNothing, rebuilt);
        }
        const double updatedMs = (TimedApplication::threadCpuMs() - cpuStart) / kTurns;
        std::printf(
            "one turn's card of %d rows, one changed: made whole %.3f ms, updated %.3f ms\n",
            kFailures, madeMs, updatedMs);
        status = finished && app.slowTasks == 0 ? 0 : 1;
    }
    MainActor::setShared(nullptr);
    return status;
}
