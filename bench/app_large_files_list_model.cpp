// The Large Files list model over a store holding 10,000 large-file rows: the
// time one category filter change, one sort change and one search take, from
// the call to the model's last insertion or removal (a diff, never a reset).

#include <cstdio>
#include <string>
#include <thread>

#include "BenchSupport.hpp"
#include "app/LargeFiles/LargeFilesViewModel.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

int main() {
    constexpr int kRows = 10'000;
    testing::TempDir dir;
    const std::string home = dir.makeDir("home");
    testing::ScopedEnv homeEnv("HOME", home);
    testing::ScopedEnv dataEnv("XDG_DATA_HOME", dir / "data");
    testing::ScopedEnv configEnv("XDG_CONFIG_HOME", dir / "config");
    Composition::installLive();
    ManualMainActor actor;
    MainActor::setShared(&actor);
    {
        UserDefaults defaults(dir.path() + "/defaults.json");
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
        deps.scanSources = sources;
        deps.initialFullDiskAccess = [] { return true; };
        VorloStore store(defaults, std::move(deps));
        TaskScope scope;
        scope.spawn(store.scanLargeFiles());
        actor.runUntilIdle();
        for (int i = 0; i < kRows; ++i) {
            LargeFile::Fields fields;
            fields.path = home + "/Documents/folder" + std::to_string(i % 97) + "/File " +
                          std::to_string(i) + ".bin";
            fields.sizeBytes = 104'857'600 + static_cast<std::int64_t>((i * 7919) % 100'000) * 1024;
            fields.category = categories[static_cast<std::size_t>(i) % categories.size()];
            fields.lastUsed = base - std::chrono::hours(i * 37 % 5000);
            walks.back().push(LargeFileScanEvent{LargeFile(fields, home)});
        }
        walks.back().finish();
        for (int i = 0; i < 2000 && store.isScanningLargeFiles(); ++i) {
            actor.advance(std::chrono::milliseconds(50));
        }
        // Duplicate detection finds nothing on disk and ends on its own thread.
        for (int i = 0; i < 2000 && store.largeFileDuplicates().isChecking; ++i) {
            actor.advance(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::printf("store rows: %zu\n", store.largeFiles().size());

        LargeFilesViewModel model(store, defaults);
        std::printf("rows shown under \"all\": %d\n", model.rowModel().count());
        int resets = 0;
        QObject::connect(&model.rowModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });

        auto timed = [&](const char* what, auto change) {
            const auto start = bench::Clock::now();
            change();
            actor.runUntilIdle();
            const double ms = bench::seconds(bench::Clock::now() - start) * 1000;
            std::printf("%-34s %8.1f ms  (%d rows shown)\n", what, ms, model.rowModel().count());
        };
        timed("category all -> video", [&] { model.selectCategory("video"); });
        timed("category video -> all", [&] { model.selectCategory("all"); });
        timed("sort largest -> name", [&] { model.selectSort("nameAZ"); });
        timed("sort name -> oldest", [&] { model.selectSort("dateOldest"); });
        timed("sort oldest -> largest", [&] { model.selectSort("sizeDesc"); });
        timed("search \"folder4\"", [&] { model.setSearchQuery("folder4"); });
        timed("search cleared", [&] { model.setSearchQuery(""); });
        std::printf("model resets: %d\n", resets);
    }
    actor.runUntilIdle();
    MainActor::setShared(nullptr);
    return 0;
}
