// Saves and restores a last-scan snapshot of 100,000 App Caches rows, each a
// real folder of a fixture home (GLIMBROOK_BENCH_ROWS changes the count), and
// prints the time of each step: capturing the live rows (on the main actor,
// a slice of rows per turn), the file store's first save, the first save
// after a launch load, and its next saves (the document is kept) with their
// stages, the load with its file read, JSON parse and decoding, the restore's
// check of every place and turning the rows back into live rows (all off the
// main actor), and the whole restore on fresh threads, as at launch, also in
// a process of its own that has done nothing before (as the app's one restore
// is: no memory let go by earlier rounds to take again), with its steps and
// the first save that process makes after it, and the memory the restored
// rows hold there, per row. The load
// runs on the file store's own thread, on fresh memory, as at launch; the
// stages measured alone reuse memory let go before. The fixture
// home and data folder are the bench's own; the data folder holds
// kExclusions exclusions beside the rows (GLIMBROOK_BENCH_EXCLUSIONS changes
// the count), as a user's may. Run by scripts/bench.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "BenchSupport.hpp"
#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/LastScan/LastScanPathSweep.hpp"
#include "core/LastScan/LastScanStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/LastScanRows.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/JSONTape.hpp"
#include "core/Utilities/ShellQuoting.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

namespace {

// As many rows as the store converts in one step; it gives the main actor
// back once a turn has taken 6 ms, so a turn lasts at most that and a step.
constexpr std::size_t kSlice = 16;

constexpr int kExclusions = 20;

// Each step's figure is the median of this many runs.
constexpr int kRounds = 5;
// A fresh process varies more with what the machine does meanwhile.
constexpr int kFreshRounds = 9;

// The machine is shared and often loaded far beyond its cores: each step is
// timed by the wall clock and by the CPU time of the whole process (every
// thread), which is close to what the wall clock gives on an idle machine.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double processCPU() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double threadCPU() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// This process's resident memory now, in bytes.
double residentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median wall and CPU times of a step's rounds.
Timing medians(std::vector<double> walls, std::vector<double> cpus) {
    return {median(std::move(walls)), median(std::move(cpus))};
}

Timing timed(int rounds, const std::function<void()>& work) {
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < rounds; ++i) {
        const auto start = vorlo::bench::Clock::now();
        const double cpu = processCPU();
        work();
        cpus.push_back(processCPU() - cpu);
        walls.push_back(vorlo::bench::seconds(vorlo::bench::Clock::now() - start));
    }
    return medians(std::move(walls), std::move(cpus));
}

// Set in a child run of this bench: the file to restore once, as at launch.
constexpr const char* kLaunchFileVariable = "GLIMBROOK_BENCH_LAUNCH_FILE";

// A restore as at launch: its wall and CPU time, the wall time of each step,
// and of the first save after it, when one was made.
struct LaunchSteps {
    Timing whole;
    double load = 0;
    double check = 0;
    double rows = 0;
    double firstSave = 0;
    // What the process holds more once the rows are restored than before the
    // restore started, in bytes.
    double heldBytes = 0;
};

// The first save of a session after a launch: the rows a scan found again
// (here the restored ones), captured and handed to the file store that
// loaded the file, while the restored rows are still held.
double firstSaveAfter(vorlo::LastScanStore& store, const vorlo::LastScanRows& rows) {
    using namespace vorlo;
    LastScanSnapshot snapshot("1");
    LastScanSnapshot::Section<SavedCacheItem> section{0, {}};
    section.rows.reserve(rows.cacheItems.size());
    for (const CacheItem& item : rows.cacheItems) {
        section.rows.push_back(LastScanRowConversion::saved(item));
    }
    snapshot.appCaches = std::move(section);
    const auto start = vorlo::bench::Clock::now();
    store.save({LastScanSection::appCaches}, std::move(snapshot));
    store.flush();
    return vorlo::bench::seconds(vorlo::bench::Clock::now() - start);
}

// The whole restore as at launch: the load on the file store's thread, the
// check and the rows on a worker thread of its own; the rows are let go
// before it returns, as they are not at launch, so this is a little more than
// the launch pays. With `thenSave`, the first save follows (not counted in
// the whole).
LaunchSteps restoreAsAtLaunch(const std::string& file, const std::string& home,
                              bool thenSave = false) {
    using namespace vorlo;
    using vorlo::bench::Clock;
    using vorlo::bench::seconds;
    const auto begin = Clock::now();
    const double cpu = processCPU();
    const double residentBefore = residentBytes();
    LastScanStore launched(file, "1", home);
    LaunchSteps steps;
    std::thread worker([&] {
        auto start = Clock::now();
        std::optional<LastScanSnapshot> loaded = launched.load();
        steps.load = seconds(Clock::now() - start);
        start = Clock::now();
        std::optional<LastScanSnapshot> shown =
            VorloStore::readableLastScan(std::move(loaded), ScanAccess::limited, home, {});
        steps.check = seconds(Clock::now() - start);
        if (shown) {
            start = Clock::now();
            LastScanRows rows(std::move(*shown), {LastScanSection::appCaches});
            steps.rows = seconds(Clock::now() - start);
            steps.whole = {seconds(Clock::now() - begin), processCPU() - cpu};
            steps.heldBytes = residentBytes() - residentBefore;
            if (thenSave) {
                steps.firstSave = firstSaveAfter(launched, rows);
            }
        } else {
            steps.whole = {seconds(Clock::now() - begin), processCPU() - cpu};
        }
    });
    worker.join();
    return steps;
}

// Runs this bench again as a child that only restores `file` (the fixture
// home and data folder are passed on in the environment) and saves once,
// `rounds` times; the medians of each figure; nothing when a child fails, so
// that no missing round reads as a fast one.
std::optional<LaunchSteps> restoredInFreshProcesses(const std::string& file, int rounds) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const vorlo::testing::ScopedEnv launchEnv(kLaunchFileVariable, file);
    std::vector<LaunchSteps> runs;
    for (int i = 0; i < rounds; ++i) {
        std::FILE* child = ::popen(vorlo::shellQuoted(self).c_str(), "r");
        if (child == nullptr) {
            return std::nullopt;
        }
        LaunchSteps& steps = runs.emplace_back();
        const bool read = std::fscanf(child, "%lf %lf %lf %lf %lf %lf %lf", &steps.whole.wall,
                                      &steps.whole.cpu, &steps.load, &steps.check, &steps.rows,
                                      &steps.firstSave, &steps.heldBytes) == 7;
        if (::pclose(child) != 0 || !read) {
            return std::nullopt;
        }
    }
    // The median of one figure over the runs.
    const auto medianOf = [&runs](auto figure) {
        std::vector<double> values;
        for (const LaunchSteps& steps : runs) {
            values.push_back(figure(steps));
        }
        return median(std::move(values));
    };
    LaunchSteps result;
    result.whole = {medianOf([](const LaunchSteps& s) { return s.whole.wall; }),
                    medianOf([](const LaunchSteps& s) { return s.whole.cpu; })};
    result.load = medianOf([](const LaunchSteps& s) { return s.load; });
    result.check = medianOf([](const LaunchSteps& s) { return s.check; });
    result.rows = medianOf([](const LaunchSteps& s) { return s.rows; });
    result.firstSave = medianOf([](const LaunchSteps& s) { return s.firstSave; });
    result.heldBytes = medianOf([](const LaunchSteps& s) { return s.heldBytes; });
    return result;
}

void print(const char* step, Timing timing, const char* aim = "") {
    std::printf("  %-30s %8.1f ms wall %8.1f ms CPU  %s\n", step, timing.wall * 1000,
                timing.cpu * 1000, aim);
}

}  // namespace

int main() {
    using namespace vorlo;
    using namespace vorlo::bench;
    if (const char* file = std::getenv(kLaunchFileVariable)) {
        const LaunchSteps steps = restoreAsAtLaunch(file, std::getenv("HOME"), true);
        std::printf("%f %f %f %f %f %f %f\n", steps.whole.wall, steps.whole.cpu, steps.load,
                    steps.check, steps.rows, steps.firstSave, steps.heldBytes);
        return 0;
    }
    const char* requested = std::getenv("GLIMBROOK_BENCH_ROWS");
    const int rows = requested ? std::atoi(requested) : 100'000;
    testing::TempDir dir;
    const std::string home = dir.makeDir("home");
    const testing::ScopedEnv homeEnv("HOME", home);
    const testing::ScopedEnv dataEnv("XDG_DATA_HOME", dir.makeDir("data"));
    const char* exclusionsRequested = std::getenv("GLIMBROOK_BENCH_EXCLUSIONS");
    const int exclusions = exclusionsRequested ? std::atoi(exclusionsRequested) : kExclusions;
    for (int i = 0; i < exclusions; ++i) {
        ExcludedPathsStore::write(dir.makeDir("home/Documents/excluded" + std::to_string(i)), "x",
                                  std::chrono::system_clock::now());
    }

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
    // The store captures a slice of rows per turn of the main actor; the
    // longest slice is what the main actor is held for.
    double longestSlice = 0;
    const Timing capture = timed(kRounds, [&] {
        LastScanSnapshot::Section<SavedCacheItem> section{0, {}};
        section.rows.reserve(live.size());
        for (std::size_t next = 0; next < live.size();) {
            const double start = threadCPU();
            const std::size_t end = std::min(live.size(), next + kSlice);
            for (; next < end; ++next) {
                section.rows.push_back(LastScanRowConversion::saved(live[next]));
            }
            longestSlice = std::max(longestSlice, threadCPU() - start);
        }
        snapshot.appCaches = std::move(section);
    });

    // Each save is handed a snapshot of its own, as the store hands over the
    // one it captured.
    const Timing firstSave = [&] {
        LastScanStore store(dir / "data/last-scan.json", "1", home);
        LastScanSnapshot copy = snapshot;
        return timed(1, [&] {
            store.save({LastScanSection::appCaches}, std::move(copy));
            store.flush();
        });
    }();
    LastScanStore store(dir / "data/last-scan.json", "1", home);
    std::optional<LastScanSnapshot> loaded;
    // The previous round's result is let go before the clock starts.
    const Timing load = timed(kRounds, [&] {
        loaded.reset();
        loaded = store.load();
    });
    std::vector<LastScanSnapshot> copies(kRounds, snapshot);
    const Timing save = timed(kRounds, [&] {
        store.save({LastScanSection::appCaches}, std::move(copies.back()));
        copies.pop_back();
        store.flush();
    });
    // At launch the load hands its document over; the first save after it
    // works from the text the load read.
    const Timing launchSave = [&] {
        LastScanStore launched(dir / "data/last-scan.json", "1", home);
        std::optional<LastScanSnapshot> atLaunch = launched.load();
        LastScanSnapshot copy = snapshot;
        return timed(1, [&] {
            launched.save({LastScanSection::appCaches}, std::move(copy));
            launched.flush();
        });
    }();
    // The save's stages, one at a time.
    LastScanSnapshot staged = snapshot;
    const Timing placeFilter = timed(1, [&] {
        LastScanPathSweep::removeRows(staged, home, {},
                                      [](LastScanPathCheck& check, const std::string& path) {
                                          return !check.isWritable(path);
                                      });
    });
    // Into one kept buffer, as the file store encodes each save.
    std::string text;
    const Timing encode = timed(kRounds, [&] { staged.encode(text); });
    const Timing write = timed(kRounds, [&] { AtomicFile::write(dir / "data/staged.json", text); });
    const Timing read =
        timed(kRounds, [&] { (void)AtomicFile::readState(dir / "data/staged.json"); });
    const Timing parse = timed(kRounds, [&] { (void)JSONTape::parse(text); });
    std::optional<LastScanSnapshot> decoded;
    const Timing decode = timed(kRounds, [&] {
        decoded.reset();
        decoded = LastScanSnapshot::decoded(text);
    });
    // The restore hands the loaded snapshot over to the check, as here.
    std::optional<LastScanSnapshot> readable;
    std::vector<std::optional<LastScanSnapshot>> loadedCopies(kRounds, loaded);
    const Timing check = timed(kRounds, [&] {
        readable.reset();
        readable = VorloStore::readableLastScan(std::move(loadedCopies.back()), ScanAccess::limited,
                                                home, {});
        loadedCopies.pop_back();
    });
    // The rows are moved out of the checked snapshot, as the restore does.
    LastScanRows restored;
    std::vector<LastScanSnapshot> readableCopies(kRounds, *readable);
    const Timing rebuild = timed(kRounds, [&] {
        restored = LastScanRows();
        restored = LastScanRows(std::move(readableCopies.back()), {LastScanSection::appCaches});
        readableCopies.pop_back();
    });
    const Timing launchRestore =
        timed(kRounds, [&] { restoreAsAtLaunch(dir / "data/last-scan.json", home); });
    const std::optional<LaunchSteps> freshRestore =
        restoredInFreshProcesses(dir / "data/last-scan.json", kFreshRounds);
    if (!freshRestore) {
        std::fprintf(stderr, "the restoring child failed\n");
        return 1;
    }

    std::printf("snapshot of %d rows, %.1f MiB on disk, %d exclusions\n", rows,
                static_cast<double>(std::filesystem::file_size(dir / "data/last-scan.json")) /
                    (1024.0 * 1024.0),
                exclusions);
    print("capture (main actor, sliced)", capture);
    std::printf(
        "  longest step of %zu rows: %.2f ms CPU; a main-actor turn: at most 6 ms and "
        "a step (aim: under 16 ms)\n",
        kSlice, longestSlice * 1000);
    print("first save (no file yet)", firstSave);
    print("first save after the load", launchSave);
    print("save (file store's queue)", save, "aim: under 200 ms");
    print("  of which place filter", placeFilter);
    print("  of which encode", encode);
    print("  of which durable write", write);
    print("load and decode (off main)", load);
    print("  of which file read", read);
    print("  of which decode", decode);
    print("    of which JSON parse", parse);
    print("check every place (off main)", check);
    print("restore rows (off main)", rebuild);
    print("restore in all",
          {load.wall + check.wall + rebuild.wall, load.cpu + check.cpu + rebuild.cpu},
          "aim: under 300 ms");
    print("restore as at launch", launchRestore, "aim: under 300 ms");
    print("  in a fresh process", freshRestore->whole, "aim: under 300 ms");
    std::printf("    of which load %.1f, check %.1f, rows %.1f ms wall\n",
                freshRestore->load * 1000, freshRestore->check * 1000, freshRestore->rows * 1000);
    std::printf("    then the first save       %8.1f ms wall\n", freshRestore->firstSave * 1000);
    std::printf("    memory the restored rows hold: %.1f MiB, %.0f bytes a row\n",
                freshRestore->heldBytes / (1024.0 * 1024.0), freshRestore->heldBytes / rows);
    std::printf("  load average %.1f\n", loadAverage());
    std::printf("  restored rows: %zu\n", restored.cacheItems.size());
    return 0;
}
