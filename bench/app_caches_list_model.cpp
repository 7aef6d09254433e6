// The App Caches list over a store filled by a scan of 10,000 and of 100,000
// cache rows: the scan's main-thread time (its total, per row, per flush, and
// its longest turns), then the time one filter change and one sort change take
// in the list model, from the new setting to the model's last insertion or
// removal (a diff, never a reset): its wall time until the rows are in place
// (a list of 20,000 rows or more is filtered and sorted off the main actor),
// the main thread's CPU time and its longest turn. Each size runs twice: the
// list made after the scan (the store's own figure), then the list open
// through the scan, refreshed after every flush as the app's tab is, its
// refreshes timed. The scan's figures are printed beside the ones measured
// before the list applied only what each flush changed; the steps took
// 60-170 ms at 10,000 rows and 630-970 ms at 100,000 before they skipped
// the rows' revisions and left the main actor (load 21).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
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
void run(const testing::TempDir& dir, int rowCount, bool listOpen, const char* earlierScan,
         const char* earlierList = "") {
    const std::string home = dir / "home";
    const auto services =
        std::make_shared<const Composition::CoreServices>(Composition::CoreServices::live());
    bench::TimedMainActor actor;
    MainActor::setShared(&actor);
    {
        UserDefaults defaults(
            dir / ("defaults" + std::to_string(rowCount) + (listOpen ? "-open" : "") + ".json"));
        VorloStore::Dependencies deps;
        deps.services = services;
        deps.scanSources = testing::cannedCacheSources({});
        bench::sendFromAThread(*deps.scanSources, bench::cacheRows(home, rowCount));
        deps.initialFullDiskAccess = [] { return true; };
        VorloStore store(defaults, std::move(deps));
        // The store tells its observers in the order they subscribed, so two
        // around the list's time its refreshes.
        bench::Clock::time_point refreshStart;
        double listSeconds = 0;
        double longestRefreshMs = 0;
        std::int64_t refreshes = 0;
        const Subscription before = store.subscribe([&] { refreshStart = bench::Clock::now(); });
        std::optional<AppCachesViewModel> model;
        if (listOpen) {
            model.emplace(store, defaults, AppCachesState::Hooks{});
        }
        const Subscription after = store.subscribe([&] {
            const double seconds = bench::seconds(bench::Clock::now() - refreshStart);
            listSeconds += seconds;
            longestRefreshMs = std::max(longestRefreshMs, seconds * 1e3);
            ++refreshes;
        });
        TaskScope scope;
        const auto start = bench::Clock::now();
        bench::runGeneralScan(actor, store, scope);
        const double wall = bench::seconds(bench::Clock::now() - start);
        std::printf("%d rows, %s, load average %.1f\n", rowCount,
                    listOpen ? "the list open through the scan" : "the list made after the scan",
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
        const auto flushes = static_cast<double>(std::max<std::int64_t>(store.flushCount(), 1));
        std::printf("  per flush: %.1f ms on the main thread",
                    actor.totalSeconds() * 1e3 / flushes);
        if (listOpen) {
            std::printf(
                "; the list: %.1f ms a flush, longest refresh %.1f ms of %lld  (earlier: %s)",
                listSeconds * 1e3 / flushes, longestRefreshMs, static_cast<long long>(refreshes),
                earlierList);
        }
        std::printf("\n");

        if (!model) {
            model.emplace(store, defaults, AppCachesState::Hooks{});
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
        std::printf("  model resets: %d\n", resets);
    }
    actor.runUntilIdle();
    MainActor::setShared(nullptr);
}

}  // namespace

// With a number of rows, runs that one size only.
int main(int argc, char** argv) {
    const bench::SandboxHome home;
    if (bench::runsRows(argc, argv, 10'000)) {
        run(home.dir(), 10'000, false, "1.96 s, 196 us a row, longest turn 67 ms");
        run(home.dir(), 10'000, true, "3.00 s, 300 us a row, longest turn 97 ms",
            "about 1.0 s more than without the list");
    }
    if (bench::runsRows(argc, argv, 100'000)) {
        run(home.dir(), 100'000, false, "32.6 s, 326 us a row, longest turn 1,758 ms");
        run(home.dir(), 100'000, true,
            "42.0 s, 420 us a row, longest turn 586 ms; before the tables grew gradually and "
            "hydration named its changes: 159-160 us a row, longest turn 410 ms",
            "about 9.4 s more than without the list; before: 11.9-12.0 ms a flush of 577, "
            "longest refresh 410 ms");
    }
    return 0;
}
