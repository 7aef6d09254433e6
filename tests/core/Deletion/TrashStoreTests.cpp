#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "core/Deletion/TrashStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/TempDir.hpp"

using namespace std::chrono_literals;
using namespace vorlo;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using Reading = TrashStore::LocationReading;
using Listing = TrashStore::TrashReading::Listing;
using Measurement = TrashStore::TrashMeasurement;

// A sizing function whose answers the test sets, counting its calls.
struct FakeSizing {
    std::mutex mutex;
    int calls = 0;
    std::vector<std::vector<std::string>> asked;
    FolderSizing::Sizes answer;
    bool sumFiles = false;  // answer with the real sum of file sizes instead

    TrashStore::MeasureSizes function() {
        return [this](const std::vector<std::string>& folders) {
            std::lock_guard lock(mutex);
            ++calls;
            asked.push_back(folders);
            if (!sumFiles) {
                return answer;
            }
            FolderSizing::Sizes sizes;
            for (const auto& folder : folders) {
                std::int64_t total = 0;
                for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                    if (entry.is_regular_file()) {
                        total += static_cast<std::int64_t>(entry.file_size());
                    }
                }
                sizes[folder] = total;
            }
            return sizes;
        };
    }
    int callCount() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// The live file events, counting the batches they deliver.
struct CountingFileEvents final : FileEvents {
    std::atomic<int> batches{0};
    std::unique_ptr<FileEventWatch> watch(const std::vector<std::string>& folders,
                                          Handler handler) override {
        return FileEvents::live().watch(folders, [this, handler](const auto& events) {
            handler(events);
            ++batches;
        });
    }
};

// A Trash folder and a (missing) iCloud Drive Trash in a fixture home, and a
// store over them on a manual main actor.
struct TrashFixture {
    TempDir home;
    std::string trash = home.makeDir(".local/share/Trash/files");
    // The missing iCloud Drive Trash is watched for through "Library", not
    // the home folder, whose own changes would then count as its events.
    std::string library = home.makeDir("Library");
    std::string icloud = home / "Library/Mobile Documents/.Trash";
    ManualMainActor actor;
    CountingFileEvents events;
    FakeSizing sizing;
    bool active = false;
    std::vector<std::string> opened;
    // Lists the folders afresh before each pass, when set.
    std::function<std::vector<std::string>()> lister;
    std::unique_ptr<TrashStore> store;

    void start(bool polls = false) {
        TrashStore::Environment environment;
        environment.listTrashFolders = lister;
        environment.mainActor = &actor;
        environment.fileEvents = &events;
        environment.isApplicationActive = [this] { return active; };
        environment.openURL = [this](const std::string& path) { opened.push_back(path); };
        store = std::make_unique<TrashStore>(std::vector<std::string>{trash, icloud},
                                             sizing.function(), polls, environment);
        drain();
    }

    // Runs the main actor and the store's background work until both rest.
    void drain() {
        for (;;) {
            std::size_t ran = actor.runUntilIdle();
            store->waitForBackgroundWork();
            if (ran == 0 && actor.runUntilIdle() == 0) {
                return;
            }
        }
    }
    // Waits (in real time: the kernel reports) for `count` more batches of file
    // events, then hands them to the store.
    void awaitEvents(int before, int count = 1) {
        for (auto deadline = std::chrono::steady_clock::now() + 5s;
             events.batches.load() < before + count &&
             std::chrono::steady_clock::now() < deadline;) {
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_GE(events.batches.load(), before + count);
        drain();
    }
    void advance(std::chrono::milliseconds by) {
        actor.advance(by);
        drain();
    }
    // Hands the kernel's events to the store and runs its clock on, 100 ms at
    // a time, until `condition` holds (at most 5 s of real time): a loaded
    // machine may deliver a change's events in more than one batch.
    bool settlesTo(const std::function<bool()>& condition) {
        for (auto deadline = std::chrono::steady_clock::now() + 5s;
             std::chrono::steady_clock::now() < deadline;) {
            drain();
            if (condition()) {
                return true;
            }
            advance(100ms);
            std::this_thread::sleep_for(2ms);
        }
        return condition();
    }
};

}  // namespace

TEST(TrashStore, CombiningReadingsAndConcluding) {
    struct Case {
        const char* name;
        std::vector<Reading> readings;
        Measurement expected;
    };
    const Case cases[] = {
        {"both empty",
         {Reading::counted(0, 0), Reading::counted(0, 0)},
         {Measurement::Kind::measured, 0}},
        {"sized",
         {Reading::counted(2, 700), Reading::counted(1, 300)},
         {Measurement::Kind::measured, 1000}},
        {"missing ones add nothing",
         {Reading::missing(), Reading::counted(1, 50)},
         {Measurement::Kind::measured, 50}},
        {"only missing",
         {Reading::missing(), Reading::missing()},
         {Measurement::Kind::measured, 0}},
        {"a denial outweighs a good reading",
         {Reading::permissionDenied(), Reading::counted(3, 900)},
         {Measurement::Kind::permissionDenied, 0}},
        {"denial before failure",
         {Reading::failed(), Reading::permissionDenied()},
         {Measurement::Kind::permissionDenied, 0}},
        {"a failed listing",
         {Reading::failed(), Reading::counted(1, 10)},
         {Measurement::Kind::inconclusive, 0}},
        {"no size for a non-empty folder",
         {Reading::counted(1, std::nullopt), Reading::counted(1, 10)},
         {Measurement::Kind::inconclusive, 0}},
        {"entries but 0 bytes", {Reading::counted(4, 0)}, {Measurement::Kind::inconclusive, 0}},
        {"nothing at all", {}, {Measurement::Kind::measured, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrashStore::resolveMeasurement(TrashStore::combine(c.readings)), c.expected);
    }
    EXPECT_EQ(
        TrashStore::combine({Reading::missing(), Reading::counted(2, 5), Reading::counted(3, 7)}),
        (TrashStore::TrashReading{Listing::counted, 5, 12}));
}

TEST(TrashStore, RecognisesPermissionDenials) {
    EXPECT_TRUE(TrashStore::isPermissionDenial({std::string(PlatformError::cocoaDomain), 257, ""}));
    EXPECT_TRUE(TrashStore::isPermissionDenial(PlatformError::posix(13)));
    EXPECT_TRUE(TrashStore::isPermissionDenial(PlatformError::posix(1)));
    EXPECT_FALSE(TrashStore::isPermissionDenial({std::string(PlatformError::cocoaDomain), 13, ""}));
    EXPECT_FALSE(TrashStore::isPermissionDenial(PlatformError::posix(2)));
}

TEST(TrashStore, ATrashFolderThatIsALinkIsMeasuredWhereItLeads) {
    TempDir dir;
    const std::string real = fs::canonical(dir.makeDir("elsewhere/files")).string();
    dir.writeFile("elsewhere/files/old.txt", 10);
    const std::string files = dir / "Trash/files";
    fs::create_directories(dir / "Trash");
    fs::create_directory_symlink(real, files);
    FakeSizing sizing;
    sizing.answer = {{real, 8192}};

    const TrashStore::TrashReading reading = TrashStore::readTrash({files}, 1, sizing.function());
    EXPECT_EQ(reading, (TrashStore::TrashReading{Listing::counted, 1, 8192}));
    ASSERT_EQ(sizing.asked.size(), 1u);
    EXPECT_EQ(sizing.asked[0], std::vector<std::string>{real});
    // The live disk-usage run settles on what the link leads to, too.
    const auto live = TrashStore::readTrash({files}, 2, TrashStore::defaultMeasureSizes());
    ASSERT_TRUE(live.measuredBytes.has_value());
    EXPECT_GT(*live.measuredBytes, 0);
}

TEST(TrashStore, ReadingRealFoldersSizesOnlyTheNonEmptyOnes) {
    TempDir dir;
    const std::string empty = dir.makeDir("empty");
    const std::string hidden = dir.makeDir("hidden");
    dir.writeFile("hidden/.DS_Store", 10);
    FakeSizing sizing;
    sizing.answer = {{hidden, 4096}};

    TrashStore::TrashReading both =
        TrashStore::readTrash({empty, dir / "missing"}, 1, sizing.function());
    EXPECT_EQ(both, (TrashStore::TrashReading{Listing::counted, 0, 0}));
    EXPECT_EQ(sizing.callCount(), 0);  // an empty Trash runs no sizing

    TrashStore::TrashReading withHidden =
        TrashStore::readTrash({empty, hidden}, 2, sizing.function());
    EXPECT_EQ(withHidden, (TrashStore::TrashReading{Listing::counted, 1, 4096}));
    ASSERT_EQ(sizing.asked.size(), 1u);
    EXPECT_EQ(sizing.asked[0], std::vector<std::string>{hidden});

    if (::geteuid() != 0) {  // root lists anything
        const std::string locked = dir.makeDir("locked");
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(TrashStore::readTrash({locked, hidden}, 3, sizing.function()).listing,
                  Listing::permissionDenied);
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST(TrashStore, TheFirstPassPublishesTheSizeAndWatchesTheFoldersThatExist) {
    TrashFixture t;
    t.home.writeFile(".local/share/Trash/files/old.bin", 2000);
    t.sizing.answer = {{t.trash, 2000}};
    int changes = 0;
    t.start();
    // (Subscribed after the first pass here; count the later ones.)
    auto token = t.store->subscribe([&] { ++changes; });
    EXPECT_EQ(t.store->access(), TrashAccess::readable);
    EXPECT_EQ(t.store->trashBytes(), 2000);
    EXPECT_EQ(t.store->watchedFolders(), std::vector<std::string>{t.trash});

    t.store->openTrashInFinder();
    EXPECT_EQ(t.opened, std::vector<std::string>{t.trash});
    EXPECT_EQ(changes, 0);
}

TEST(TrashStore, InconclusivePassesKeepTheLastFigureAndRetry) {
    TrashFixture t;
    t.home.writeFile(".local/share/Trash/files/a.bin", 10);
    t.sizing.answer = {};  // no figure for a non-empty folder
    t.start();
    EXPECT_EQ(t.store->access(), TrashAccess::measuring);  // first pass inconclusive
    EXPECT_EQ(t.sizing.callCount(), 1);
    t.advance(1199ms);
    EXPECT_EQ(t.sizing.callCount(), 1);
    t.sizing.answer = {{t.trash, 2'000'000'000}};
    t.advance(1ms);
    EXPECT_EQ(t.sizing.callCount(), 2);
    EXPECT_EQ(t.store->access(), TrashAccess::readable);
    EXPECT_EQ(t.store->trashBytes(), 2'000'000'000);

    t.sizing.answer = {};
    t.store->refresh("test");
    t.drain();
    EXPECT_EQ(t.store->access(), TrashAccess::readable);  // the 2 GB stay on screen
    EXPECT_EQ(t.store->trashBytes(), 2'000'000'000);
    t.sizing.answer = {{t.trash, 10}};
    t.advance(1200ms);
    EXPECT_EQ(t.sizing.callCount(), 4);
    EXPECT_EQ(t.store->trashBytes(), 10);
    t.advance(5s);
    EXPECT_EQ(t.sizing.callCount(), 4);  // conclusive: no more retries
}

TEST(TrashStore, RequestsDuringARunningPassShareOneFurtherPass) {
    TrashFixture t;
    t.home.writeFile(".local/share/Trash/files/a.bin", 10);
    t.sizing.answer = {{t.trash, 10}};
    t.start();
    ASSERT_EQ(t.sizing.callCount(), 1);

    std::vector<int> returnedAfterPasses;
    auto request = [&] {
        t.store->refresh("test", [&] { returnedAfterPasses.push_back(t.sizing.callCount()); });
    };
    {
        // The sizing waits until the three requests are in: that pass is running.
        std::unique_lock holdSizing(t.sizing.mutex);
        request();
        t.actor.runUntilIdle();
        request();
        request();
        request();
    }
    t.drain();
    EXPECT_EQ(t.sizing.callCount(), 3);  // the running pass and exactly one more
    EXPECT_EQ(returnedAfterPasses, (std::vector<int>{3, 3, 3, 3}));

    bool returned = false;
    t.store->refresh("idle", [&] { returned = true; });
    EXPECT_FALSE(returned);
    t.drain();
    EXPECT_TRUE(returned);
    EXPECT_EQ(t.sizing.callCount(), 4);
}

TEST(TrashStore, PollsEveryThirtySecondsOnlyWhileTheAppIsActive) {
    TrashFixture t;
    t.home.writeFile(".local/share/Trash/files/a.bin", 10);
    t.sizing.answer = {{t.trash, 10}};
    t.start(/*polls=*/true);
    ASSERT_EQ(t.sizing.callCount(), 1);
    t.advance(30s);
    t.advance(30s);
    EXPECT_EQ(t.sizing.callCount(), 1);  // inactive: the ticks measure nothing
    t.active = true;
    t.advance(30s);
    EXPECT_EQ(t.sizing.callCount(), 2);
    t.advance(29s);
    EXPECT_EQ(t.sizing.callCount(), 2);
    t.advance(1s);
    EXPECT_EQ(t.sizing.callCount(), 3);
}

TEST(TrashStore, AFileMovedIntoTheTrashIsMeasuredAfterTheDebounce) {
    TrashFixture t;
    t.sizing.sumFiles = true;
    const std::string document = t.home.writeFile("Documents/report.pdf", 5000);
    t.start();
    EXPECT_EQ(t.store->access(), TrashAccess::readable);
    EXPECT_EQ(t.store->trashBytes(), 0);
    EXPECT_EQ(t.sizing.callCount(), 0);  // both folders empty or missing: nothing sized
    int changes = 0;
    auto token = t.store->subscribe([&] { ++changes; });

    const int before = t.events.batches.load();
    fs::rename(document, t.trash + "/report.pdf");
    t.awaitEvents(before);
    t.advance(399ms);
    EXPECT_EQ(t.store->trashBytes(), 0);
    t.advance(1ms);
    EXPECT_EQ(t.store->trashBytes(), 5000);
    EXPECT_EQ(changes, 1);

    // The iCloud Drive Trash appears: the next pass watches it too.
    fs::create_directories(t.icloud);
    t.store->refresh("test");
    t.drain();
    EXPECT_EQ(t.store->watchedFolders(), (std::vector<std::string>{t.trash, t.icloud}));
}

TEST(TrashStore, ABurstOfChangesGivesOneRefreshAfterTheLastOne) {
    TrashFixture t;
    t.sizing.sumFiles = true;
    t.start();
    const int passesBefore = t.sizing.callCount();
    for (int i = 0; i < 20; ++i) {
        const int before = t.events.batches.load();
        t.home.writeFile(".local/share/Trash/files/f" + std::to_string(i), 10);
        t.awaitEvents(before);
        t.advance(100ms);
    }
    t.advance(299ms);
    EXPECT_EQ(t.sizing.callCount(), passesBefore);
    t.advance(1ms);
    EXPECT_EQ(t.sizing.callCount(), passesBefore + 1);
    EXPECT_EQ(t.store->trashBytes(), 200);
}

TEST(TrashStore, AWatchedTrashThatGoesAwayIsWatchedAgainWhenItReturns) {
    TrashFixture t;
    t.sizing.sumFiles = true;
    t.home.writeFile(".local/share/Trash/files/a.bin", 10);
    t.start();
    ASSERT_EQ(t.store->watchedFolders(), std::vector<std::string>{t.trash});

    const int before = t.events.batches.load();
    fs::rename(t.trash, t.home / "moved-away");
    t.awaitEvents(before);
    EXPECT_TRUE(t.store->watchedFolders().empty());  // its watcher is dropped
    t.advance(400ms);
    EXPECT_EQ(t.store->trashBytes(), 0);  // the pass finds no Trash folder
    EXPECT_EQ(t.store->access(), TrashAccess::readable);
    EXPECT_TRUE(t.store->watchedFolders().empty());

    fs::rename(t.home / "moved-away", t.trash);
    t.store->refresh("activation");
    t.drain();
    EXPECT_EQ(t.store->trashBytes(), 10);
    EXPECT_EQ(t.store->watchedFolders(), std::vector<std::string>{t.trash});
}

// A home that never had a Trash: the nearest existing folder is watched for
// the Trash to appear, and then the Trash itself, so the first clean is
// measured without waiting for the poll.
TEST(TrashStore, ATrashThatAppearsLaterIsWatchedFromItsNearestExistingFolder) {
    TrashFixture t;
    t.sizing.sumFiles = true;
    fs::remove_all(t.home / ".local/share/Trash");
    const std::string document = t.home.writeFile("Documents/report.pdf", 5000);
    t.start();
    EXPECT_TRUE(t.store->watchedFolders().empty());
    EXPECT_EQ(t.store->standInFolders(),
              (std::vector<std::string>{t.home / ".local/share", t.library}));

    // Another entry beside the missing one changes nothing.
    int before = t.events.batches.load();
    fs::create_directories(t.home / ".local/share/other");
    t.awaitEvents(before);
    t.advance(1s);
    EXPECT_EQ(t.sizing.callCount(), 0);

    fs::create_directories(t.trash);
    EXPECT_TRUE(t.settlesTo([&] { return !t.store->watchedFolders().empty(); }));
    t.advance(400ms);
    EXPECT_EQ(t.store->watchedFolders(), std::vector<std::string>{t.trash});
    EXPECT_EQ(t.store->standInFolders(), std::vector<std::string>{t.library});

    fs::rename(document, t.trash + "/report.pdf");
    EXPECT_TRUE(t.settlesTo([&] { return t.store->trashBytes() == 5000; }));
    EXPECT_EQ(t.store->access(), TrashAccess::readable);
}

// A drive's Trash is made by the first item moved there: the folders are
// listed again before each pass, and the new one is measured and watched.
TEST(TrashStore, EachPassListsTheTrashFoldersAfresh) {
    TrashFixture t;
    t.sizing.sumFiles = true;
    const std::string drive = t.home.makeDir("media/Stick");
    const std::string driveTrash = drive + "/.Trash-1000/files";
    bool driveHasTrash = false;
    t.lister = [&] {
        std::vector<std::string> folders{t.trash, t.icloud};
        if (driveHasTrash) {
            folders.push_back(driveTrash);
        }
        return folders;
    };
    t.start();
    EXPECT_EQ(t.store->watchedFolders(), std::vector<std::string>{t.trash});

    t.home.writeFile("media/Stick/.Trash-1000/files/clip.mov", 7000);
    driveHasTrash = true;
    t.store->refresh("clean ended");
    t.drain();
    EXPECT_EQ(t.store->trashBytes(), 7000);
    EXPECT_EQ(t.store->watchedFolders(), (std::vector<std::string>{t.trash, driveTrash}));

    t.home.writeFile("media/Stick/.Trash-1000/files/more.mov", 3000);
    EXPECT_TRUE(t.settlesTo([&] { return t.store->trashBytes() == 10000; }));

    // A drive taken away leaves the list and its watch ends.
    driveHasTrash = false;
    t.store->refresh("test");
    t.drain();
    EXPECT_EQ(t.store->trashBytes(), 0);
    EXPECT_EQ(t.store->watchedFolders(), std::vector<std::string>{t.trash});
}

TEST(TrashStore, WithoutFoldersNothingIsMeasured) {
    ManualMainActor actor;
    FakeSizing sizing;
    TrashStore::Environment environment;
    environment.mainActor = &actor;
    TrashStore store({}, sizing.function(), false, environment);
    bool returned = false;
    store.refresh("test", [&] { returned = true; });
    EXPECT_TRUE(returned);
    actor.runUntilIdle();
    EXPECT_EQ(store.access(), TrashAccess::measuring);
    EXPECT_EQ(sizing.callCount(), 0);
    EXPECT_TRUE(store.watchedFolders().empty());
}

TEST(TrashStore, TheFoldersAreTheHomeTrashAndTheICloudDriveTrash) {
    TempDir home;
    vorlo::testing::ScopedEnv homeEnv("HOME", home.path());
    vorlo::testing::ScopedEnv dataEnv("XDG_DATA_HOME", home / "data");
    const std::vector<std::string> folders = TrashStore::trashDirectories();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], home / "data/Trash/files");
    EXPECT_EQ(folders[1], home / "Library/Mobile Documents/.Trash");
    // Then the drives' Trashes of this user that exist, each its "files".
    for (std::size_t i = 2; i < folders.size(); ++i) {
        EXPECT_TRUE(folders[i].ends_with("/files")) << folders[i];
    }
}
