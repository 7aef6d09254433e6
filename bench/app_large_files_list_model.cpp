// The Large Files list model over a store holding 10,000 and 100,000
// large-file rows: the time the scan's rows take to reach the store, then the
// time one category filter change, one sort change and one search take, from
// the call to the model's last insertion or removal (a diff, never a reset).
// Each step runs five times; printed are the medians of the wall time (until
// the rows are in place; a long list is sorted off the main actor), of the
// main thread's CPU time (the better guide on a loaded machine) and of the
// longest single turn of the main actor, beside the figures measured before
// the steps picked prebuilt rows and the list model found rows in flat
// tables. The aim is every step under 50 ms of main-thread time at 100,000
// rows.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "SandboxHome.hpp"
#include "app/LargeFiles/LargeFilesViewModel.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

struct Earlier {
    const char* ingest;
    const char* category;
    const char* sort;
    const char* search;
};

void run(const testing::TempDir& dir, int rowCount, const Earlier& earlier) {
    const std::string home = dir / "home";
    const auto services =
        std::make_shared<const Composition::CoreServices>(Composition::CoreServices::live());
    ManualMainActor actor;
    MainActor::setShared(&actor);
    {
        UserDefaults defaults(dir / ("defaults" + std::to_string(rowCount) + ".json"));
        const auto& categories = LargeFileCategories::allCases();
        const auto base =
            std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
        std::vector<MainEventInbox<LargeFileScanEvent>> walks;
        ScanSources sources;
        sources.fullDiskAccess = [] { return true; };
        sources.largeFiles = [&](std::int64_t, int) {
            ScanEventStream<LargeFileScanEvent> stream;
            walks.push_back(stream.inbox);
            return stream;
        };
        sources.aiModels = [](std::int64_t, int, ScanAccess, AIModelScanner::Pass) {
            ScanEventStream<LargeFile> stream;
            stream.inbox.finish();
            return stream;
        };
        VorloStore::Dependencies deps;
        deps.services = services;
        deps.scanSources = sources;
        deps.initialFullDiskAccess = [] { return true; };
        VorloStore store(defaults, std::move(deps));
        TaskScope scope;
        const auto ingestStart = bench::Clock::now();
        scope.spawn(store.scanLargeFiles());
        actor.runUntilIdle();
        for (int i = 0; i < rowCount; ++i) {
            LargeFile::Fields fields;
            fields.path = home + "/Documents/folder" + std::to_string(i % 97) + "/File " +
                          std::to_string(i) + ".bin";
            fields.sizeBytes = 104'857'600 + static_cast<std::int64_t>((i * 7919) % 100'000) * 1024;
            fields.category = categories[static_cast<std::size_t>(i) % categories.size()];
            fields.lastUsed = base - std::chrono::hours(i * 37 % 5000);
            walks.back().push(LargeFileScanEvent{LargeFile(fields, home)});
        }
        walks.back().finish();
        while (store.isScanningLargeFiles()) {
            actor.advance(std::chrono::milliseconds(50));
        }
        const double ingest = bench::seconds(bench::Clock::now() - ingestStart);
        // Duplicate detection finds nothing on disk and ends on its own thread.
        for (int i = 0; i < 2000 && store.largeFileDuplicates().isChecking; ++i) {
            actor.advance(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::printf("%d rows, load average %.1f\n", rowCount, bench::loadAverage());
        std::printf("  store rows %zu after %.2f s of scan (%.1f us a row; earlier: %s)\n",
                    store.largeFiles().size(), ingest, ingest * 1e6 / rowCount, earlier.ingest);

        LargeFilesViewModel model(store, defaults);
        std::printf("  rows shown under \"all\": %d\n", model.rowModel().count());
        int resets = 0;
        QObject::connect(&model.rowModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });

        struct Step {
            const char* what;
            const char* earlier;
            std::function<void()> change;
            std::vector<double> wall;
            std::vector<double> cpu;
            std::vector<double> turn;
            int shown = 0;
        };
        std::vector<Step> steps = {
            {"category all -> video", earlier.category, [&] { model.selectCategory("video"); }},
            {"category video -> all", earlier.category, [&] { model.selectCategory("all"); }},
            {"sort largest -> name", earlier.sort, [&] { model.selectSort("nameAZ"); }},
            {"sort name -> oldest", earlier.sort, [&] { model.selectSort("dateOldest"); }},
            {"sort oldest -> largest", earlier.sort, [&] { model.selectSort("sizeDesc"); }},
            {"search \"folder4\"", earlier.search, [&] { model.setSearchQuery("folder4"); }},
            {"search cleared", earlier.search, [&] { model.setSearchQuery(""); }},
        };
        constexpr int kRounds = 5;
        for (int round = 0; round < kRounds; ++round) {
            for (auto& step : steps) {
                // A long list's new order comes in from off the main actor.
                const auto times = bench::timeListStep(actor, step.change,
                                                       [&] { return model.state().isSorting(); });
                step.wall.push_back(times.wallMs);
                step.cpu.push_back(times.cpuMs);
                step.turn.push_back(times.longestTurnMs);
                step.shown = model.rowModel().count();
            }
        }
        auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        std::printf("  load average %.1f; median of %d rounds\n", bench::loadAverage(), kRounds);
        for (const auto& step : steps) {
            std::printf(
                "  %-26s %7.1f ms wall %7.1f ms CPU, longest turn %6.1f ms  (%d rows shown; "
                "earlier %s)\n",
                step.what, median(step.wall), median(step.cpu), median(step.turn), step.shown,
                step.earlier);
        }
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
        run(home.dir(), 10'000, {"84 us a row", "7-12 ms", "15-20 ms", "10-13 ms"});
    }
    if (bench::runsRows(argc, argv, 100'000)) {
        run(home.dir(), 100'000, {"5.58 s", "171-211 ms", "193-249 ms", "157-259 ms"});
    }
    return 0;
}
