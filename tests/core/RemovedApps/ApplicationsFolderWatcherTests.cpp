/*
 * Runs the folder watcher against real bundles in a temporary tree and checks the index it builds,
 * the departures it reports and the folders it watches. File events reach the watcher through a
 * wrapper around the live source, which can drop them or inject an overflow. The watcher's
 * callbacks append to lists in the fixture, and the tests pump the main actor's run loop until
 * those lists show the expected state or a time limit passes. The last test calls the indexing
 * function directly, with no watcher or run loop.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/RunLoopMainActor.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
using vorlo::testing::writeAppBundle;
using namespace std::chrono_literals;
using Index = ApplicationsFolderWatcher::Index;

namespace {

// The live file events, which a test can silence (as when the kernel's queue
// overflows and events are lost) and into which it can put an overflow.
class LossyFileEvents final : public FileEvents {
  public:
    std::unique_ptr<FileEventWatch> watch(const std::vector<std::string>& folders,
                                          Handler handler) override {
        // The route is shared by the live callback and the returned watch, so it stays valid for
        // whichever of the two lives longer.
        auto route = std::make_shared<Route>();
        route->handler = std::move(handler);
        // A plain pointer back: this object has to outlive the watches it hands out, because their
        // callbacks read its silenced flag.
        route->owner = this;
        auto inner =
            FileEvents::live().watch(folders, [route](const std::vector<FileEvent>& batch) {
                // The lock is held while the handler runs, so a cancel on another thread waits for
                // a running batch, and no batch gets through after it. In return, a handler must
                // not cancel its own watch directly.
                std::lock_guard lock(route->mutex);
                if (route->active && !route->owner->silenced_) {
                    route->handler(batch);
                }
            });
        // A failed live watch is passed on as null, and no route is registered for an overflow to
        // reach.
        if (!inner) {
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        routes_.push_back(route);
        return std::make_unique<Watch>(std::move(inner), route);
    }

    // Batches that arrive while silenced are dropped, not queued, so ending the silence does not
    // bring them back.
    void silence(bool on) { silenced_ = on; }

    // What inotify reports when its queue overflowed: every watched folder
    // may have changed.
    void overflow() {
        std::lock_guard lock(mutex_);
        // Cancelled routes stay in the list and are skipped by their active flag. The silenced
        // flag is not looked at here, so an overflow gets through while ordinary events are being
        // dropped.
        for (const auto& route : routes_) {
            std::lock_guard routeLock(route->mutex);
            if (route->active) {
                route->handler({FileEvent{"", "", false, true}});
            }
        }
    }

  private:
    struct Route {
        std::mutex mutex;
        bool active = true;
        Handler handler;
        LossyFileEvents* owner = nullptr;
    };
    class Watch final : public FileEventWatch {
      public:
        Watch(std::unique_ptr<FileEventWatch> inner, std::shared_ptr<Route> route)
            : inner_(std::move(inner)), route_(std::move(route)) {}
        ~Watch() override { cancel(); }
        // The destructor calls this as well, so the inner watch has to accept a second cancel. The
        // route is switched off under its lock, which also stops later overflows from reaching the
        // handler.
        void cancel() override {
            inner_->cancel();
            std::lock_guard lock(route_->mutex);
            route_->active = false;
        }
        const std::vector<std::string>& watchedFolders() const override {
            return inner_->watchedFolders();
        }

      private:
        std::unique_ptr<FileEventWatch> inner_;
        std::shared_ptr<Route> route_;
    };

    // Written without a lock and read under a route's lock, hence atomic.
    std::atomic<bool> silenced_{false};
    std::mutex mutex_;
    std::vector<std::shared_ptr<Route>> routes_;
};

// Gives each test its own home, data folder, system root and main actor, and collects what the
// watcher reports. The roots are derived from those locations, so a test has to write its bundles
// below them.
class ApplicationsFolderWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainActor::setShared(&actor_);
        Locations::setSystemRoot(dir_.makeDir("root"));
    }
    void TearDown() override {
        // The watcher is stopped while the shared main actor is still set, since the actor is
        // taken away next.
        if (watcher_) {
            watcher_->stop();
        }
        MainActor::setShared(nullptr);
        Locations::resetForTesting();
    }

    // Starts the watcher and waits for its first index, so a test that then changes the disk has a
    // known state to compare with. The callbacks are set before the start, or that first index
    // could be missed.
    std::shared_ptr<ApplicationsFolderWatcher> watch(bool tracks) {
        watcher_ = std::make_shared<ApplicationsFolderWatcher>(
            RemovedAppWatchPolicy::installedAppRoots(), tracks,
            RemovedAppWatchPolicy::FollowTiming::standard(), events_);
        watcher_->onDeparture = [this](const ApplicationsFolderWatcher::Departure& departure) {
            departures_.push_back(departure);
        };
        watcher_->onChange = [this](const Index& index) { changes_.push_back(index); };
        watcher_->start();
        EXPECT_TRUE(actor_.runUntil([&] { return !changes_.empty(); }, 10s));
        return watcher_;
    }

    std::vector<std::string> departedNames() const {
        std::vector<std::string> names;
        for (const auto& departure : departures_) {
            names.push_back(departure.app.name);
        }
        return names;
    }

    // Member order matters: the environment values are built from the temporary folder, and the
    // event source must be destroyed after the watcher that uses it.
    TempDir dir_;
    ScopedEnv home_{"HOME", dir_.makeDir("home")};
    ScopedEnv data_{"XDG_DATA_HOME", dir_.makeDir("home/.local/share")};
    RunLoopMainActor actor_;
    LossyFileEvents events_;
    std::shared_ptr<ApplicationsFolderWatcher> watcher_;
    std::vector<ApplicationsFolderWatcher::Departure> departures_;
    std::vector<Index> changes_;
};

}  // namespace

TEST_F(ApplicationsFolderWatcherTest, AnOverflowRebuildsTheIndexAndFindsEveryDeparture) {
    // The lower-case "beta" shows that departures are sorted without regard to case: plain byte
    // order would put it after "Gamma".
    for (const char* name : {"Alpha", "beta", "Gamma", "Delta"}) {
        writeAppBundle(dir_, std::string("home/Applications/Sub/") + name + ".app",
                       std::string("com.example.") + name, {}, std::string(name));
    }
    watch(false);
    ASSERT_EQ(changes_.back().apps.size(), 4U);

    events_.silence(true);
    for (const char* name : {"Gamma", "Alpha", "beta"}) {
        std::filesystem::remove_all(dir_ / (std::string("home/Applications/Sub/") + name + ".app"));
    }
    // The condition is never true, so this pumps the run loop for the full 400 ms and gives a
    // wrongly reported departure time to show up.
    actor_.runUntil([] { return false; }, 400ms);
    EXPECT_TRUE(departures_.empty());

    events_.overflow();
    ASSERT_TRUE(actor_.runUntil([&] { return departures_.size() >= 3; }, 10s));
    // The wait above ends at three departures. This extra time lets a fourth or a repeated one
    // arrive and fail the comparison.
    actor_.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(departedNames(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    for (const auto& departure : departures_) {
        EXPECT_FALSE(departure.kind);
        EXPECT_FALSE(departure.bundleStillExists);
    }
    EXPECT_EQ(changes_.back().apps.size(), 1U);
}

TEST_F(ApplicationsFolderWatcherTest, AMissingRootIsPickedUpWhenItAppears) {
    watch(false);
    // An empty index is reported too. Otherwise the wait in watch() would have run out with no
    // root folder present.
    EXPECT_TRUE(changes_.back().apps.empty());
    const std::string folder = dir_ / "home/Applications";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    writeAppBundle(dir_, "home/Applications/Late.app", "com.example.late");
    ASSERT_TRUE(actor_.runUntil([&] { return changes_.back().apps.size() == 1; }, 10s));
    std::filesystem::remove_all(folder + "/Late.app");
    ASSERT_TRUE(actor_.runUntil([&] { return !departures_.empty(); }, 10s));
    EXPECT_EQ(departedNames(), std::vector<std::string>{"Late"});
    // A folder that appears below the root is watched too.
    std::filesystem::create_directories(folder + "/Group/Deeper");
    // Waiting for the deepest folder to be watched before writing into it makes the next step test
    // the new watch, not the scan that found the folder.
    ASSERT_TRUE(actor_.runUntil(
        [&] {
            const auto folders = watcher_->watchedFolders();
            return std::find(folders.begin(), folders.end(), folder + "/Group/Deeper") !=
                   folders.end();
        },
        10s));
    writeAppBundle(dir_, "home/Applications/Group/Deeper/Nested.app", "com.example.nested");
    ASSERT_TRUE(actor_.runUntil([&] { return changes_.back().apps.size() == 1; }, 10s));
}

TEST_F(ApplicationsFolderWatcherTest, ADeletedBundleIsReportedOnceTheFoldersAreQuiet) {
    const std::string gone = writeAppBundle(dir_, "home/Applications/Gone.app", "com.example.gone");
    writeAppBundle(dir_, "home/Applications/Stays.app", "com.example.stays");
    watch(true);
    // Taken before the deletion, so the measured time covers the whole quiet period. The policy
    // reports a deletion after 2 s without activity, and 1900 ms leaves a little slack.
    const auto started = std::chrono::steady_clock::now();
    std::filesystem::remove_all(gone);
    ASSERT_TRUE(actor_.runUntil([&] { return !departures_.empty(); }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1900ms);
    ASSERT_EQ(departures_.size(), 1U);
    EXPECT_EQ(departures_[0].kind, RemovedAppWatchPolicy::DepartureKind::deleted);
    EXPECT_EQ(departures_[0].installedBundleIDs, std::set<std::string>{"com.example.stays"});
    EXPECT_FALSE(watcher_->isFollowing());
}

TEST_F(ApplicationsFolderWatcherTest, ABundleReadBeforeItWasCompleteIsReadAgain) {
    // A bundle folder without an Info.plist is indexed all the same, named after the folder and
    // without an identifier.
    dir_.makeDir("home/Applications/Copying.app/Contents");
    watch(false);
    ASSERT_FALSE(changes_.back().apps.begin()->second.bundleID);
    EXPECT_EQ(changes_.back().apps.begin()->second.name, "Copying");
    std::this_thread::sleep_for(500ms);
    writeAppBundle(dir_, "home/Applications/Copying.app", "com.example.copied", {}, "Copied");
    // The policy counts changes inside a bundle's Contents as irrelevant, so the reread relies on
    // rechecking incomplete bundles. The first recheck delay is 2 s, well within this limit.
    ASSERT_TRUE(actor_.runUntil(
        [&] { return changes_.back().apps.begin()->second.bundleID.has_value(); }, 10s));
    EXPECT_EQ(changes_.back().apps.begin()->second.name, "Copied");
}

TEST_F(ApplicationsFolderWatcherTest, StoppingEndsEverythingAndStartingAgainReportsNothingOld) {
    const std::string gone = writeAppBundle(dir_, "home/Applications/Gone.app", "com.example.gone");
    watch(true);
    watcher_->start();  // a second start does nothing
    watcher_->stop();
    EXPECT_TRUE(watcher_->index().apps.empty());
    EXPECT_TRUE(watcher_->watchedFolders().empty());
    std::filesystem::remove_all(gone);
    // Cleared so that the wait below can only be met by the index of the second start.
    changes_.clear();
    watcher_->start();
    ASSERT_TRUE(actor_.runUntil([&] { return !changes_.empty(); }, 10s));
    actor_.runUntil([] { return false; }, 300ms);
    // Gone.app vanished while the watcher was stopped. Stopping emptied the index, so the new
    // start has nothing old to miss it from.
    EXPECT_TRUE(departures_.empty());
    watcher_->stop();
    watcher_->stop();
}

TEST(ApplicationsFolderWatcherIndex, ReusesUnchangedBundlesAndKeepsWhatItCannotList) {
    TempDir dir;
    ScopedEnv home("HOME", dir.makeDir("home"));
    const std::string rootA = dir.makeDir("a");
    const std::string rootB = dir.makeDir("b");
    writeAppBundle(dir, "a/Foo.app", "com.example.foo", {}, "Foo");
    // Missing from the keys expected below: the bundle extension is matched in exact case.
    writeAppBundle(dir, "a/Upper.APP", "com.example.upper");
    dir.writeFile("a/Named.app/Contents/Info.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                  "<key>CFBundleDisplayName</key><string></string>"
                  "<key>CFBundleName</key><string>Real Name</string></dict></plist>");
    dir.makeDir("a/Foo Bar.app");
    // The root given twice counts once, leaving two roots. The keys are in byte order, where a
    // space sorts before a dot, so "Foo Bar.app" precedes "Foo.app".
    Index first = ApplicationsFolderWatcher::index({rootA, rootA, rootB}, Index{});
    std::vector<std::string> keys;
    for (const auto& [key, app] : first.apps) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{rootA + "/Foo Bar.app", rootA + "/Foo.app",
                                              rootA + "/Named.app"}));
    EXPECT_EQ(first.apps[rootA + "/Named.app"].name, "Real Name");
    EXPECT_EQ(first.apps[rootA + "/Foo Bar.app"].name, "Foo Bar");
    EXPECT_EQ(first.roots.size(), 2U);

    // A reused bundle keeps even a name that has changed since.
    writeAppBundle(dir, "a/Foo.app", "com.example.foo", {}, "Renamed");
    writeAppBundle(dir, "a/Foo Bar.app", "com.example.foobar");
    // Foo.app was complete in the first index and is reused, old name included. Foo Bar.app had no
    // identifier then, so it is read again and gains one.
    Index second = ApplicationsFolderWatcher::index({rootA}, first);
    EXPECT_EQ(second.apps[rootA + "/Foo.app"].name, "Foo");
    EXPECT_EQ(second.apps[rootA + "/Foo Bar.app"].bundleID, "com.example.foobar");

    // A root that cannot be listed keeps what it held.
    ASSERT_EQ(::chmod(rootA.c_str(), 0), 0);
    // The superuser lists it anyway.
    std::error_code refused;
    const std::filesystem::directory_iterator listing(rootA, refused);
    if (refused) {
        EXPECT_EQ(ApplicationsFolderWatcher::index({rootA}, second).apps, second.apps);
    }
    ::chmod(rootA.c_str(), 0755);

    // A root deleted on its own volume takes its apps along.
    std::filesystem::remove_all(rootA);
    // A missing root and an unreadable one are told apart: the missing root loses its apps, while
    // the unreadable one above keeps them.
    EXPECT_TRUE(ApplicationsFolderWatcher::index({rootA}, second).apps.empty());
}
