// The store alone publishing a General scan of 10,000 and of 100,000 cache
// rows: every folder found first, then every size, sent from a thread of
// their own as the live scanner sends them, each folder judged by the gate on
// that thread, and the store's flush timers in real time. Prints the main
// thread's total time, its time per row and its longest turns, beside the
// figures measured before the folders were judged on the scan's thread and
// before the rows were shared handles.
// `--gate-on-main` leaves the judging to the main actor, as it was.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "BenchSupport.hpp"
#include "SandboxHome.hpp"
#include "ThreadedCacheScan.hpp"
#include "TimedMainActor.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

// The CPU time this thread has used, in seconds: on a loaded machine the
// turns' wall time also counts the time the thread waited for a core.
double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void run(const testing::TempDir& dir, int rows, bool gateOnMain, const char* earlier) {
    const std::string home = dir / "home";
    bench::TimedMainActor actor;
    MainActor::setShared(&actor);
    {
        UserDefaults defaults(dir / ("defaults" + std::to_string(rows) + ".json"));
        VorloStore::Dependencies deps;
        deps.services =
            std::make_shared<const Composition::CoreServices>(Composition::CoreServices::live());
        deps.scanSources = testing::cannedCacheSources({});
        bench::sendFromAThread(*deps.scanSources, bench::cacheRows(home, rows),
                               gateOnMain ? nullptr : deps.services->gate);
        deps.initialFullDiskAccess = [] { return true; };
        VorloStore store(defaults, std::move(deps));
        TaskScope scope;
        const auto start = bench::Clock::now();
        const double cpuBefore = threadCpuSeconds();
        bench::runGeneralScan(actor, store, scope, bench::StoreTimers::realTime);
        const double cpu = threadCpuSeconds() - cpuBefore;
        std::printf("%d rows%s, load average %.1f\n", rows,
                    gateOnMain ? ", gate asked on the main actor" : "", bench::loadAverage());
        std::printf("  store rows %zu, flushes %lld, events %lld\n", store.cacheItems().size(),
                    static_cast<long long>(store.flushCount()),
                    static_cast<long long>(store.flushedEventCount()));
        std::printf(
            "  scan: %.2f s wall, %.2f s on the main thread (%.1f us a row), longest turns %.1f "
            "and %.1f ms of %lld\n  earlier: %s\n",
            bench::seconds(bench::Clock::now() - start), actor.totalSeconds(),
            actor.totalSeconds() * 1e6 / rows, actor.longestTurnMs(), actor.secondLongestTurnMs(),
            static_cast<long long>(actor.turns()), earlier);
        std::printf("  main thread CPU: %.2f s (%.1f us a row), longest turn %.1f ms\n", cpu,
                    cpu * 1e6 / rows, actor.longestTurnCpuMs());
        std::printf("  turns over 16 ms: %lld in wall time, %lld in CPU time\n",
                    static_cast<long long>(actor.turnsOverAFrame()),
                    static_cast<long long>(actor.turnsOverAFrameCpu()));
    }
    actor.runUntilIdle();
    MainActor::setShared(nullptr);
}

}  // namespace

// With a number of rows, runs that one size only; `--gate-on-main` as above.
int main(int argc, char** argv) {
    const bench::SandboxHome home;
    bool gateOnMain = false;
    int only = 0;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--gate-on-main") == 0) {
            gateOnMain = true;
        } else {
            only = std::atoi(argv[index]);
        }
    }
    if (only == 0 || only == 10'000) {
        run(home.dir(), 10'000, gateOnMain,
            "94 us a row, longest turns 32-41 ms, gate asked on the main actor; rows moved "
            "whole: 40-55 us a row, longest turn 23-39 ms CPU; tables rehashed at once and the "
            "rest set aside a flush: 22-32 us a row, longest turn 6-12 ms CPU");
    }
    if (only == 0 || only == 100'000) {
        run(home.dir(), 100'000, gateOnMain,
            "118-141 us a row, longest turns 203-314 ms, gate asked on the main actor; rows "
            "moved whole: 53-63 us a row, longest turn 148-550 ms CPU; tables rehashed at once "
            "and the rest set aside a flush: 33-53 us a row, longest turn 42-69 ms CPU");
    }
    return 0;
}
