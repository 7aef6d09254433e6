// The full scan through the store on a generated Mac-shaped home of about
// 100,000 files, with the live scanners, beside one `du -sk` of the same home.
//
// Prints the wall time of the scan, the events the store coalesced per
// publish, the longest single task the main actor ran, and the peak memory of
// the process.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/Composition/CoreServices.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/MainTask.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Writes `count` small files, f0 up to f(count-1), and adds `count` to the caller's running total.
// Each holds only its own number as text, so the names and the folder layout carry the load, not
// the bytes.
void fill(const fs::path& folder, int count, std::size_t& total) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        std::ofstream(folder / ("f" + std::to_string(i)), std::ios::binary) << "entry " << i;
    }
    total += static_cast<std::size_t>(count);
}

// Caches of 200 apps, developer caches, 150 projects with build folders, logs.
std::size_t generateHome(const fs::path& home) {
    // The total comes to 104,500: 200 x 4 x 80 = 64,000 app cache files, 17,000 in the developer
    // caches, 150 x (140 + 10) = 22,500 in projects and 40 x 25 = 1,000 logs. The two package
    // files of each project are written outside `fill` and are not in this count.
    std::size_t files = 0;
    for (int app = 0; app < 200; ++app) {
        const auto folder = home / "Library/Caches" / ("com.example.app" + std::to_string(app));
        for (int part = 0; part < 4; ++part) {
            fill(folder / ("part" + std::to_string(part)), 80, files);
        }
    }
    fill(home / ".npm/_cacache/content", 6000, files);
    fill(home / ".gradle/caches/modules-2", 4000, files);
    fill(home / ".cargo/registry/cache", 4000, files);
    fill(home / "Library/Developer/Xcode/DerivedData/App-abc", 3000, files);
    for (int project = 0; project < 150; ++project) {
        const auto root = home / "code" / ("project" + std::to_string(project));
        fs::create_directories(root);
        std::ofstream(root / "package.json") << "{}";
        std::ofstream(root / "package-lock.json") << "{}";
        fill(root / "node_modules/dep", 140, files);
        fill(root / "src", 10, files);
    }
    for (int log = 0; log < 40; ++log) {
        fill(home / "Library/Logs" / ("Tool" + std::to_string(log)), 25, files);
    }
    return files;
}

// A main actor on this thread that records how long each task runs.
class TimingMainActor final : public vorlo::MainActor {
  public:
    // May be called from any thread: the task is only queued here and runs later, on the thread
    // inside `runUntil`.
    void post(Task task) override {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(task));
        changed_.notify_one();
    }
    // A timer is stored under its due time and a fresh id, so two timers due at the same instant
    // keep separate entries. `keys_` leads from the id back to the due time, which the cancelling
    // closure needs to find the entry. The closure captures `this`, so it must not run after the
    // actor is gone.
    vorlo::ScheduledWork postAfter(Duration delay, Task task) override {
        std::lock_guard lock(mutex_);
        auto id = next_++;
        auto due = Clock::now() + delay;
        timers_.emplace(std::make_pair(due, id), std::move(task));
        keys_[id] = due;
        changed_.notify_one();
        return vorlo::ScheduledWork(std::make_shared<std::function<void()>>([this, id] {
            std::lock_guard inner(mutex_);
            auto key = keys_.find(id);
            // A timer that has already been taken to run has left `keys_`, so cancelling it then
            // changes nothing.
            if (key != keys_.end()) {
                timers_.erase(std::make_pair(key->second, id));
                keys_.erase(key);
            }
        }));
    }
    bool isMainThread() const override { return std::this_thread::get_id() == owner_; }

    // Runs work until `done` holds.
    void runUntil(const std::function<bool()>& done) {
        // Each pass takes one task, and `done` is asked again before the next. Queued tasks go
        // ahead of timers, so a due timer waits until `ready_` is empty.
        while (!done()) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                for (;;) {
                    if (!ready_.empty()) {
                        task = std::move(ready_.front());
                        ready_.pop_front();
                        break;
                    }
                    // The map is ordered by due time, so its first entry is the earliest timer.
                    // The id is read out of the entry to clear `keys_` before the entry itself is
                    // erased.
                    if (!timers_.empty() && timers_.begin()->first.first <= Clock::now()) {
                        auto first = timers_.begin();
                        keys_.erase(first->first.second);
                        task = std::move(first->second);
                        timers_.erase(first);
                        break;
                    }
                    if (!timers_.empty()) {
                        changed_.wait_until(lock, timers_.begin()->first.first);
                    } else {
                        // With no timer to wait for, the loop still wakes after 50 ms, so a `done`
                        // that turns true without a posted task is noticed.
                        changed_.wait_for(lock, std::chrono::milliseconds(50));
                    }
                    // This call is made with the mutex held, so `done` must not post to this
                    // actor: the mutex is not recursive and the thread would block on itself.
                    if (done()) {
                        return;
                    }
                }
            }
            // The lock is released by now, so the task can post further work. Only the task's own
            // run is timed, not the wait before it.
            auto start = Clock::now();
            task();
            longest_ = std::max(longest_, Clock::now() - start);
            ++tasks_;
        }
    }
    Clock::duration longest() const { return longest_; }
    std::size_t tasks() const { return tasks_; }

  private:
    // Guards the queue, the timers, `keys_` and `next_`. The two measurements are written only by
    // the thread in `runUntil` and need no lock.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> ready_;
    std::map<std::pair<Clock::time_point, std::uint64_t>, Task> timers_;
    std::map<std::uint64_t, Clock::time_point> keys_;
    std::uint64_t next_ = 0;
    // The constructing thread counts as the main thread, so the actor has to be built on the
    // thread that calls `runUntil`.
    std::thread::id owner_ = std::this_thread::get_id();
    Clock::duration longest_{};
    std::size_t tasks_ = 0;
};

// The coroutine keeps references, so the store and the flag must live until it has finished.
vorlo::MainTask<void> scanAndMark(vorlo::VorloStore& store, bool& done) {
    co_await store.scanAll();
    done = true;
}

}  // namespace

int main() {
    vorlo::testing::TempDir root;
    const std::string home = root.makeDir("home");
    // The environment points into the temporary folder before the services and the store are
    // built, so what they look up from it lands in the generated home.
    vorlo::testing::ScopedEnv homeEnv("HOME", home);
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", root / "data");
    vorlo::testing::ScopedEnv configEnv("XDG_CONFIG_HOME", root / "config");
    vorlo::Bundle::setResourcesDirectoryForTesting(std::string(GLIMBROOK_SOURCE_DIR) +
                                                   "/resources");
    // No simulator tool: its rows are not part of this measurement.
    vorlo::Locations::setOverride("/usr/bin/xcrun", root / "absent/xcrun");
    vorlo::Locations::setOverride("/usr/bin/xcode-select", root / "absent/xcode-select");

    std::printf("generating the home folder...\n");
    const std::size_t files = generateHome(home);

    TimingMainActor actor;
    // The actor is shared before the defaults and the store exist, so main-actor work they start
    // is timed too.
    vorlo::MainActor::setShared(&actor);
    vorlo::UserDefaults defaults(root / "defaults.json");
    std::size_t rows = 0;
    std::int64_t bytes = 0;
    double scanSeconds = 0;
    std::int64_t flushes = 0;
    std::int64_t events = 0;
    {
        // The block ends the task scope first and the store second, both while the actor is still
        // shared. The results are therefore copied to the outer variables before it closes.
        vorlo::VorloStore::Dependencies deps;
        deps.services = std::make_shared<const vorlo::Composition::CoreServices>(
            vorlo::Composition::CoreServices::live());
        vorlo::VorloStore store(defaults, std::move(deps));
        vorlo::TaskScope scope;
        bool done = false;
        const auto start = Clock::now();
        scope.spawn(scanAndMark(store, done));
        // Both conditions are needed: `scanAll` may have returned while the store still reports a
        // project scan.
        actor.runUntil([&] { return done && !store.isScanningProjects(); });
        scanSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        rows = store.cacheItems().size() + store.devTools().size() + store.projectGroups().size();
        bytes = store.appCachesTotals().bytes + store.devToolsTotals().bytes;
        flushes = store.flushCount();
        events = store.flushedEventCount();
    }

    // `du` starts after the scan has ended, so the two do not compete for the disk. The `--` keeps
    // the path from being read as an option.
    const auto duStart = Clock::now();
    auto du = vorlo::ProcessRunner::run(vorlo::Locations::resolve("/usr/bin/du"),
                                        {"-sk", "--", home}, 300);
    const double duSeconds = std::chrono::duration<double>(Clock::now() - duStart).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("files generated:              %zu\n", files);
    std::printf("rows published:               %zu (%lld bytes)\n", rows,
                static_cast<long long>(bytes));
    std::printf("full scan through the store:  %.3f s\n", scanSeconds);
    // `du` prints the size, a tab and the path; cutting at the tab keeps the size, in KiB.
    std::printf("one du -sk of the home:       %.3f s (%s)\n", duSeconds,
                du ? du->stdout_.substr(0, du->stdout_.find('\t')).c_str() : "failed");
    std::printf("publishes:                    %lld, %.1f events each\n",
                static_cast<long long>(flushes),
                flushes > 0 ? static_cast<double>(events) / static_cast<double>(flushes) : 0.0);
    std::printf("main-actor tasks:             %zu, longest %.2f ms\n", actor.tasks(),
                std::chrono::duration<double, std::milli>(actor.longest()).count());
    // Linux gives `ru_maxrss` in KiB, hence the division. It is the peak of this process over its
    // whole life, generating the home included, and leaves out the `du` child.
    std::printf("peak memory:                  %ld MiB\n", usage.ru_maxrss / 1024);
    // The actor is a local of this function, so the shared pointer is cleared before it goes away.
    vorlo::MainActor::setShared(nullptr);
    return 0;
}
