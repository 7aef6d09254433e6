// The App Caches list model over a store holding 10,000 cache rows: the time
// one filter change takes, from the new setting to the model's last insertion
// or removal (a diff, never a reset), and the same for a sort change.

#include <cstdio>
#include <string>
#include <thread>

#include "BenchSupport.hpp"
#include "app/AppCaches/AppCachesViewModel.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

int main() {
    constexpr int kRows = 10'000;
    testing::TempDir dir;
    const std::string home = dir.makeDir("home");
    testing::ScopedEnv homeEnv("HOME", home);
    testing::ScopedEnv dataEnv("XDG_DATA_HOME", dir / "data");
    testing::ScopedEnv configEnv("XDG_CONFIG_HOME", dir / "config");
    const auto services =
        std::make_shared<const Composition::CoreServices>(Composition::CoreServices::live());
    ManualMainActor actor;
    MainActor::setShared(&actor);
    {
        UserDefaults defaults(dir.path() + "/defaults.json");
        std::vector<testing::CannedCacheRow> rows;
        rows.reserve(kRows);
        const auto base =
            std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
        for (int i = 0; i < kRows; ++i) {
            const SafetyLevel level = i % 3 == 0 ? SafetyLevel::medium : SafetyLevel::safe;
            rows.push_back(
                {testing::cannedCacheItem(
                     home, "Library/Caches/com.example.app" + std::to_string(i),
                     "App " + std::to_string(i), level, "Temporary files the app makes again."),
                 static_cast<std::int64_t>((i * 7919) % 100'000) * 1024,
                 base + std::chrono::seconds(i * 37 % 5000)});
        }
        VorloStore::Dependencies deps;
        deps.services = services;
        deps.scanSources = testing::cannedCacheSources(std::move(rows));
        deps.initialFullDiskAccess = [] { return true; };
        VorloStore store(defaults, std::move(deps));
        TaskScope scope;
        scope.spawn(store.scanGeneral());
        actor.runUntilIdle();
        // The scan's own threads answer in real time; the store's timers run on
        // the virtual clock.
        for (int i = 0; i < 2000 && store.isScanningGeneral(); ++i) {
            actor.advance(std::chrono::milliseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        actor.runUntilIdle();
        std::printf("store rows: %zu (flushes %lld, events %lld, scanning %d)\n",
                    store.cacheItems().size(), static_cast<long long>(store.flushCount()),
                    static_cast<long long>(store.flushedEventCount()), store.isScanningGeneral());

        AppCachesViewModel model(store, defaults, {});
        std::printf("rows shown under \"safe\": %d\n", model.rowModel().count());
        int resets = 0;
        QObject::connect(&model.rowModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });

        auto timed = [&](const char* what, auto change) {
            const auto start = bench::Clock::now();
            change();
            const double ms = bench::seconds(bench::Clock::now() - start) * 1000;
            std::printf("%-34s %8.1f ms  (%d rows shown)\n", what, ms, model.rowModel().count());
        };
        timed("filter safe -> all", [&] { model.selectFilter("all"); });
        timed("filter all -> checkFirst", [&] { model.selectFilter("checkFirst"); });
        timed("filter checkFirst -> safe", [&] { model.selectFilter("safe"); });
        timed("sort largest -> name", [&] { model.selectSort("nameAZ"); });
        timed("sort name -> largest", [&] { model.selectSort("sizeDesc"); });
        std::printf("model resets: %d\n", resets);
    }
    actor.runUntilIdle();
    MainActor::setShared(nullptr);
    return 0;
}
