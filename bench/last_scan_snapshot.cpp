// Saves and restores a last-scan snapshot of 100,000 App Caches rows, each a
// real folder of a fixture home (GLIMBROOK_BENCH_ROWS changes the count), and
// prints the time of each step: capturing the live rows (on the main actor),
// the file store's first save (the file is read once) and its next saves (the
// document is kept), the load with its decoding and the restore's check of
// every place (off the main actor), and turning the rows back into live rows
// (on the main actor). Run by scripts/bench.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "BenchSupport.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/LastScanRows.hpp"
#include "core/Store/VorloStore.hpp"
#include "support/TempDir.hpp"

int main() {
    using namespace vorlo;
    using namespace vorlo::bench;
    const char* requested = std::getenv("GLIMBROOK_BENCH_ROWS");
    const int rows = requested ? std::atoi(requested) : 100'000;
    testing::TempDir dir;
    const std::string home = dir.makeDir("home");

    std::vector<CacheItem> live;
    live.reserve(static_cast<std::size_t>(rows));
    SafetyInfo safety{SafetyLevel::safe, "Cache", "Rebuilt when needed.", "Nothing to do.", {}};
    for (int i = 0; i < rows; ++i) {
        const std::string path = home + "/Library/Caches/com.example.app" + std::to_string(i);
        std::filesystem::create_directories(path);
        live.emplace_back(std::optional<std::string>(),
                          CacheLocation{path, 4096 + i, std::chrono::system_clock::now(),
                                        "com.example.app" + std::to_string(i)},
                          "Example " + std::to_string(i), false, safety,
                          ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
    }

    LastScanSnapshot snapshot("1");
    const double capture = median(3, [&] {
        LastScanSnapshot::Section<SavedCacheItem> section{0, {}};
        section.rows.reserve(live.size());
        for (const auto& item : live) {
            section.rows.push_back(LastScanRowConversion::saved(item));
        }
        snapshot.appCaches = std::move(section);
    });

    const double firstSave = [&] {
        LastScanStore store(dir / "data/last-scan.json", "1", home);
        const auto start = Clock::now();
        store.save({LastScanSection::appCaches}, snapshot);
        store.flush();
        return seconds(Clock::now() - start);
    }();
    LastScanStore store(dir / "data/last-scan.json", "1", home);
    std::optional<LastScanSnapshot> loaded;
    const double load = median(3, [&] { loaded = store.load(); });
    const double save = median(3, [&] {
        store.save({LastScanSection::appCaches}, snapshot);
        store.flush();
    });
    std::optional<LastScanSnapshot> readable;
    const double check = median(
        3, [&] { readable = VorloStore::readableLastScan(loaded, ScanAccess::limited, home, {}); });
    LastScanRows restored;
    const double rebuild =
        median(3, [&] { restored = LastScanRows(*readable, {LastScanSection::appCaches}); });

    std::printf("snapshot of %d rows, %.1f MiB on disk\n", rows,
                static_cast<double>(std::filesystem::file_size(dir / "data/last-scan.json")) /
                    (1024.0 * 1024.0));
    std::printf("  capture (main actor)        %8.1f ms\n", capture * 1000);
    std::printf("  first save (reads the file) %8.1f ms\n", firstSave * 1000);
    std::printf("  save (file store's queue)   %8.1f ms   aim: under 200 ms\n", save * 1000);
    std::printf("  load and decode (off main)  %8.1f ms\n", load * 1000);
    std::printf("  check every place (off main)%8.1f ms\n", check * 1000);
    std::printf("  restore rows (main actor)   %8.1f ms\n", rebuild * 1000);
    std::printf("  restore in all              %8.1f ms   aim: under 300 ms\n",
                (load + check + rebuild) * 1000);
    std::printf("  load average %.1f\n", loadAverage());
    std::printf("  restored rows: %zu\n", restored.cacheItems.size());
    return 0;
}
