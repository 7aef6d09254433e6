// The App Caches list over a store filled by a scan of 10,000 and of 100,000
// cache rows, sent from a thread of its own with each folder judged there, the
// store's timers in real time, as in the app: the scan's main-thread time (its
// total, per row, per flush, its longest turns and how many took longer than a
// frame), then the time filter and sort changes and clicks on rows (a tick,
// select all) take in the list model, from the new setting to the model's last
// change (a diff, never a reset): its wall time until the rows are in place (a
// list of 20,000 rows or more is filtered and sorted off the main actor), the
// main thread's CPU time and its longest turn. Each size runs three times: the
// list made after the scan (the store's own figure, then the list made over
// every row at once; a row is built only when read, and none is read here); the
// list open through the scan, refreshed at every change the store publishes, as
// before long lists were paced; and the list open and paced, as the app's tab
// is. The list's figure is the main thread's time beyond the run without it.
// The scan's figures are printed beside the ones measured before the list
// applied only what each flush changed; the steps took 60-170 ms at 10,000 rows
// and 630-970 ms at 100,000 before they skipped the rows' revisions and left
// the main actor (load 21). At 100,000 rows a tick took 40-90 ms and select
// all 1.5-2.0 s while a tick was part of what a row was built with (load 1).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "BenchSupport.hpp"
#include "SandboxHome.hpp"
#include "ThreadedCacheScan.hpp"
#include "TimedMainActor.hpp"
#include "app/AppCaches/AppCachesViewModel.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/Subscription/Subscription.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

// With `listOpen`, the App Caches list follows the store through the scan, as
// in the app with the tab shown; otherwise it is made once the scan has ended.
enum class List {
    madeAfterTheScan,
    // Refreshed at every change the store publishes, as before long lists
    // were paced.
    openRefreshedEveryFlush,
    openPaced,
};

const char* nameOf(List list) {
    switch (list) {
        case List::madeAfterTheScan:
            return "the list made after the scan";
        case List::openRefreshedEveryFlush:
            return "the list open through the scan, refreshed at every flush";
        case List::openPaced:
            break;
    }
    return "the list open through the scan, paced";
}

// Returns the scan's time on the main thread, in seconds.
double run(const testing::TempDir& dir, int rowCount, List list, const char* earlierScan,
           double withoutList = 0, const char* earlierList = "") {
    const bool listOpen = list != List::madeAfterTheScan;
    double scanSeconds = 0;
    const std::string home = dir / "home";
    const auto services =
        std::make_shared<const Composition::CoreServices>(Composition::CoreServices::live());
    bench::TimedMainActor actor;
    MainActor::setShared(&actor);
    {
        UserDefaults defaults(dir / ("defaults" + std::to_string(rowCount) +
                                     std::to_string(static_cast<int>(list)) + ".json"));
        VorloStore::Dependencies deps;
        deps.services = services;
        deps.scanSources = testing::cannedCacheSources({});
        bench::sendFromAThread(*deps.scanSources, bench::cacheRows(home, rowCount), services->gate);
        deps.initialFullDiskAccess = [] { return true; };
        VorloStore store(defaults, std::move(deps));
        // A long list follows a scan at a pace of its own, not in the
        // store's turns: its refreshes are counted by what it tells its view.
        std::int64_t refreshes = 0;
        std::optional<AppCachesViewModel> model;
        if (listOpen) {
            model.emplace(store, defaults, AppCachesState::Hooks{});
            if (list == List::openRefreshedEveryFlush) {
                model->paceRefreshesWhileScanning(std::numeric_limits<std::size_t>::max());
            }
            QObject::connect(&*model, &AppCachesViewModel::changed, [&] { ++refreshes; });
        }
        TaskScope scope;
        const auto start = bench::Clock::now();
        bench::runGeneralScan(actor, store, scope, bench::StoreTimers::realTime);
        const double wall = bench::seconds(bench::Clock::now() - start);
        std::printf("%d rows, %s, load average %.1f\n", rowCount, nameOf(list),
                    bench::loadAverage());
        std::printf("  store rows %zu, flushes %lld, events %lld\n", store.cacheItems().size(),
                    static_cast<long long>(store.flushCount()),
                    static_cast<long long>(store.flushedEventCount()));
        std::printf(
            "  scan: %.2f s wall, %.2f s on the main thread (%.1f us a row), longest turns "
            "%.1f and %.1f ms of %lld  (earlier: %s)\n",
            wall, actor.totalSeconds(), actor.totalSeconds() * 1e6 / rowCount,
            actor.longestTurnMs(), actor.secondLongestTurnMs(),
            static_cast<long long>(actor.turns()), earlierScan);
        std::printf(
            "  main thread: longest turn %.1f ms of CPU; turns over 16 ms: %lld in wall time, "
            "%lld in CPU time\n",
            actor.longestTurnCpuMs(), static_cast<long long>(actor.turnsOverAFrame()),
            static_cast<long long>(actor.turnsOverAFrameCpu()));
        scanSeconds = actor.totalSeconds();
        const auto flushes = static_cast<double>(std::max<std::int64_t>(store.flushCount(), 1));
        std::printf("  per flush: %.1f ms on the main thread",
                    actor.totalSeconds() * 1e3 / flushes);
        if (listOpen) {
            std::printf("; the list: %lld refreshes, %.2f s more than without it  (earlier: %s)",
                        static_cast<long long>(refreshes), scanSeconds - withoutList, earlierList);
        }
        std::printf("\n");

        if (!model) {
            // Every row is placed at once; rows are built only when read.
            const auto made = bench::Clock::now();
            actor.turn([&] { model.emplace(store, defaults, AppCachesState::Hooks{}); });
            const double seconds = bench::seconds(bench::Clock::now() - made);
            std::printf("  the list made: %.0f ms (%.1f us a row)\n", seconds * 1e3,
                        seconds * 1e6 / rowCount);
        }
        std::printf("  rows shown under \"safe\": %d\n", model->rowModel().count());
        int resets = 0;
        QObject::connect(&model->rowModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });

        // A long list's new filter or sort comes in from off the main actor:
        // the step's main-thread time is the turn that asks for it and the
        // turn that shows it.
        auto timed = [&](const char* what, const std::function<void()>& change) {
            const auto times =
                bench::timeListStep(actor, change, [&] { return model->state().isPlacing(); });
            std::printf(
                "  %-26s %7.1f ms wall %7.1f ms CPU, longest turn %6.1f ms  (%d rows shown)\n",
                what, times.wallMs, times.cpuMs, times.longestTurnMs, model->rowModel().count());
        };
        timed("filter safe -> all", [&] { model->selectFilter("all"); });
        timed("filter all -> checkFirst", [&] { model->selectFilter("checkFirst"); });
        timed("filter checkFirst -> safe", [&] { model->selectFilter("safe"); });
        timed("sort largest -> name", [&] { model->selectSort("nameAZ"); });
        timed("sort name -> oldest", [&] { model->selectSort("dateOldest"); });
        timed("sort oldest -> largest", [&] { model->selectSort("sizeDesc"); });
        // Clicks on rows: alone, then among every safe row ticked.
        const auto firstRow = [&](SafetyLevel level) {
            const auto& items = store.cacheItems();
            const auto found = std::find_if(items.begin(), items.end(), [&](const CacheItem& item) {
                return item.safetyInfo.level == level;
            });
            return QString::fromStdString(found->id());
        };
        timed("tick a row", [&] { model->toggleRow(firstRow(SafetyLevel::safe)); });
        timed("untick it", [&] { model->toggleRow(firstRow(SafetyLevel::safe)); });
        timed("select all safe", [&] { model->toggleSelectAll(); });
        timed("tick a check-first row", [&] { model->toggleRow(firstRow(SafetyLevel::medium)); });
        std::printf("  model resets: %d\n", resets);
    }
    actor.runUntilIdle();
    MainActor::setShared(nullptr);
    return scanSeconds;
}

}  // namespace

// With a number of rows, runs that one size only.
int main(int argc, char** argv) {
    const bench::SandboxHome home;
    if (bench::runsRows(argc, argv, 10'000)) {
        const double without = run(home.dir(), 10'000, List::madeAfterTheScan,
                                   "1.96 s, 196 us a row, longest turn 67 ms");
        run(home.dir(), 10'000, List::openRefreshedEveryFlush,
            "3.00 s, 300 us a row, longest turn 97 ms", without,
            "about 1.0 s more than without the list");
        run(home.dir(), 10'000, List::openPaced, "the same list refreshed at every flush, above",
            without, "above");
    }
    if (bench::runsRows(argc, argv, 100'000)) {
        const double without = run(home.dir(), 100'000, List::madeAfterTheScan,
                                   "32.6 s, 326 us a row, longest turn 1,758 ms");
        run(home.dir(), 100'000, List::openRefreshedEveryFlush,
            "42.0 s, 420 us a row, longest turn 586 ms; before the tables grew gradually and "
            "hydration named its changes: 159-160 us a row, longest turn 410 ms",
            without,
            "about 9.4 s more than without the list; before: 11.9-12.0 ms a flush of 577, "
            "longest refresh 410 ms");
        run(home.dir(), 100'000, List::openPaced, "the same list refreshed at every flush, above",
            without, "above");
    }
    return 0;
}
