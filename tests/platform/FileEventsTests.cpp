/*
 * Checks folder watching against real changes on disk: which events arrive, when a watch ends, and
 * what cancelling does. Events come in batches on the watch's own thread, so a recorder gathers
 * them under a mutex and wakes the waiting test. Expected events are awaited for up to five
 * seconds; where none may come, the test sleeps briefly and compares counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/FileEvents/FileEvents.hpp"
#include "support/TempDir.hpp"

using namespace std::chrono_literals;
using vorlo::FileEvent;
using vorlo::FileEvents;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Collects the events a watch delivers on its own thread.
struct Recorder {
    // Guards the events, which the watch's thread appends to while the test thread reads them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<FileEvent> events;

    // The handler keeps a pointer to this recorder, so the recorder must outlive the watch. The
    // tests declare it first, which destroys it last.
    FileEvents::Handler handler() {
        return [this](const std::vector<FileEvent>& batch) {
            std::lock_guard lock(mutex);
            events.insert(events.end(), batch.begin(), batch.end());
            changed.notify_all();
        };
    }
    // Waits (in real time: the kernel delivers) until an event matches.
    bool waitFor(const std::function<bool(const FileEvent&)>& matches) {
        std::unique_lock lock(mutex);
        // The condition is checked before the first wait and looks through all events kept so far,
        // so one delivered before the call is found too.
        return changed.wait_for(lock, 5s,
                                [&] { return std::any_of(events.begin(), events.end(), matches); });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return events.size();
    }
};

}  // namespace

TEST(FileEvents, ReportsEntriesAddedMovedInAndRemovedPerWatchedFolder) {
    TempDir dir;
    const std::string a = dir.makeDir("a");
    const std::string b = dir.makeDir("b");
    const std::string outside = dir.writeFile("outside.txt", "x");
    Recorder recorder;
    auto watch = FileEvents::live().watch({a, b, dir / "missing"}, recorder.handler());
    ASSERT_NE(watch, nullptr);
    // The missing folder is left out without failing the watch, and the rest keep the order in
    // which they were given.
    EXPECT_EQ(watch->watchedFolders(), (std::vector<std::string>{a, b}));

    dir.writeFile("a/new.txt", "hello");
    EXPECT_TRUE(
        recorder.waitFor([&](const FileEvent& e) { return e.folder == a && e.name == "new.txt"; }));
    // Both paths lie in one temporary folder, so this is a plain rename: the file appears in b
    // whole, without being written there.
    fs::rename(outside, b + "/moved.txt");
    EXPECT_TRUE(recorder.waitFor(
        [&](const FileEvent& e) { return e.folder == b && e.name == "moved.txt"; }));
    fs::remove(a + "/new.txt");
    EXPECT_TRUE(recorder.waitFor(
        [&](const FileEvent& e) { return e.folder == a && e.name == "new.txt" && !e.folderGone; }));
}

TEST(FileEvents, AFolderThatIsMovedOrDeletedEndsItsWatch) {
    TempDir dir;
    const std::string moved = dir.makeDir("moved");
    const std::string deleted = dir.makeDir("deleted");
    Recorder recorder;
    auto watch = FileEvents::live().watch({moved, deleted}, recorder.handler());
    ASSERT_NE(watch, nullptr);

    fs::rename(moved, dir / "elsewhere");
    EXPECT_TRUE(
        recorder.waitFor([&](const FileEvent& e) { return e.folder == moved && e.folderGone; }));
    fs::remove(deleted);
    EXPECT_TRUE(
        recorder.waitFor([&](const FileEvent& e) { return e.folder == deleted && e.folderGone; }));

    // The moved folder is no longer watched where it went.
    const std::size_t before = recorder.count();
    // The folder still exists under its new name, so a watch that had followed it would report
    // this file.
    dir.writeFile("elsewhere/late.txt", "x");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(recorder.count(), before);
}

TEST(FileEvents, NothingWhenNoFolderCanBeWatchedAndNoEventsAfterCancel) {
    TempDir dir;
    const std::string file = dir.writeFile("plain.txt", "x");
    // A plain file is no folder to watch, so with the missing path nothing remains and no watch is
    // created.
    EXPECT_EQ(FileEvents::live().watch({dir / "missing", file}, [](const auto&) {}), nullptr);

    const std::string folder = dir.makeDir("watched");
    Recorder recorder;
    auto watch = FileEvents::live().watch({folder}, recorder.handler());
    ASSERT_NE(watch, nullptr);
    watch->cancel();
    dir.writeFile("watched/after.txt", "x");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(recorder.count(), 0u);
}

TEST(FileEvents, AHandlerMayCancelItsOwnWatch) {
    TempDir dir;
    const std::string folder = dir.makeDir("watched");
    std::unique_ptr<vorlo::FileEventWatch> watch;
    std::mutex mutex;
    std::condition_variable done;
    int calls = 0;
    {
        // The handler reads `watch`: it is stored under the handler's lock.
        std::lock_guard storing(mutex);
        watch = FileEvents::live().watch({folder}, [&](const std::vector<FileEvent>&) {
            std::lock_guard lock(mutex);
            ++calls;
            watch.reset();  // destroys the watch from its own thread
            done.notify_all();
        });
        ASSERT_NE(watch, nullptr);
    }
    dir.writeFile("watched/one.txt", "x");
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, 5s, [&] { return calls > 0; }));
    // The lock is released so that a handler call for the second file, if one came, could get
    // through and be counted.
    lock.unlock();
    dir.writeFile("watched/two.txt", "x");
    std::this_thread::sleep_for(100ms);
    lock.lock();
    EXPECT_EQ(calls, 1);
}
