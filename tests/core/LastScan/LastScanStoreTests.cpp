/*
 * Checks how LastScanStore keeps one snapshot file on disk through save, load and forget. Saves
 * merge only the named sections into the stored document, filter out protected paths, and are
 * complete on disk after flush, while load on the same store already sees them. A fresh store from
 * makeStore stands for a new run of the program, since it knows only what the file says. Files of
 * another build are discarded, unreadable ones are renamed and kept, and the last test kills a
 * writing process to show that the file is replaced as a whole.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "core/LastScan/LastScanStore.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;

class LastScanStoreTest : public ::testing::Test {
  protected:
    // Creates the home folder but not data, because one test checks that a load does not create
    // it.
    LastScanStoreTest() { tmp.makeDir("home/Library/Caches"); }

    std::string file() const { return tmp / "data/last-scan.json"; }
    std::string home() const { return tmp / "home"; }
    // Each call gives a store with no document in memory, all of them on the same file; only the
    // build may differ.
    std::unique_ptr<LastScanStore> makeStore(const std::string& build = "9") const {
        return std::make_unique<LastScanStore>(file(), build, home());
    }

    // Uses the relative name as appName too, so a test can tell which row survived without
    // rebuilding its path. The path need not exist: the store does not drop rows for missing
    // folders.
    SavedCacheItem cacheRow(const std::string& relative) const {
        SavedCacheItem item;
        const std::string path = home() + "/" + relative;
        item.locations.push_back({path, path, 1, 0, relative});
        item.appName = relative;
        item.reinstallSafety = "notApplicable";
        item.gitStatus = "unknown";
        return item;
    }

    // Also fills in an empty devTools section with the same date, so a test can see whether a
    // section was written without being named in the save.
    LastScanSnapshot snapshotWith(double savedAt, std::vector<std::string> caches,
                                  const std::string& build = "9") const {
        LastScanSnapshot snapshot(build);
        LastScanSnapshot::Section<SavedCacheItem> section{savedAt, {}};
        for (const auto& relative : caches) {
            section.rows.push_back(cacheRow(relative));
        }
        snapshot.appCaches = section;
        snapshot.devTools = LastScanSnapshot::Section<SavedDevTool>{savedAt, {}};
        return snapshot;
    }

    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        // The iterator throws if the data folder is missing, so this may only be called once
        // something has been written there.
        for (const auto& entry : fs::directory_iterator(tmp / "data")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("last-scan.json.damaged-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    testing::TempDir tmp;
};

TEST_F(LastScanStoreTest, SaveWritesOnlyTheGivenSectionsAndCreatesTheFolder) {
    auto store = makeStore();
    // With no section named there is nothing to store, so not even a file holding just version and
    // build appears.
    store->save({}, snapshotWith(1, {"a"}));
    store->flush();
    EXPECT_FALSE(fs::exists(file()));

    store->save({LastScanSection::appCaches}, snapshotWith(1, {"a"}));
    store->flush();
    // Read through a second store, so the result comes from the file and not from the first
    // store's memory; that is why the flush has to come before it.
    auto loaded = makeStore()->load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 1);
    EXPECT_EQ(loaded->appBuild, "9");
    ASSERT_TRUE(loaded->appCaches);
    EXPECT_EQ(loaded->appCaches->rows.size(), 1u);
    EXPECT_FALSE(loaded->devTools);
}

TEST_F(LastScanStoreTest, SaveMergesIntoTheDocumentAndAbsentSectionsAreRemoved) {
    auto store = makeStore();
    store->save({LastScanSection::appCaches, LastScanSection::devTools},
                snapshotWith(1, {"a", "b"}));
    LastScanSnapshot newer = snapshotWith(2, {"c"});
    // Being absent here has no effect on the next save, which names only appCaches. The later save
    // names devTools with the same snapshot, and then the absence removes the section.
    newer.devTools.reset();
    store->save({LastScanSection::appCaches}, newer);
    auto loaded = store->load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->appCaches->savedAt, 2);
    EXPECT_EQ(loaded->appCaches->rows.size(), 1u);
    ASSERT_TRUE(loaded->devTools);
    EXPECT_EQ(loaded->devTools->savedAt, 1);

    store->save({LastScanSection::devTools}, newer);
    EXPECT_FALSE(store->load()->devTools);
}

TEST_F(LastScanStoreTest, TheFirstSaveAfterTheLoadMergesWithWhatWasLoaded) {
    // This store is gone at the end of the statement without a flush, so the load below relies on
    // the pending save being finished by then.
    makeStore()->save({LastScanSection::appCaches, LastScanSection::devTools},
                      snapshotWith(1, {"a", "b"}));
    auto store = makeStore();
    auto loaded = store->load();
    ASSERT_TRUE(loaded);
    // Only this store writes the file: what it loaded is not read again, so
    // text put there behind its back is neither seen nor moved aside.
    AtomicFile::write(file(), "{");
    store->save({LastScanSection::appCaches}, snapshotWith(2, {"c"}));
    store->flush();
    EXPECT_TRUE(asideFiles().empty());
    auto merged = makeStore()->load();
    ASSERT_TRUE(merged);
    ASSERT_TRUE(merged->appCaches);
    EXPECT_EQ(merged->appCaches->savedAt, 2);
    ASSERT_EQ(merged->appCaches->rows.size(), 1u);
    EXPECT_EQ(merged->appCaches->rows[0].appName, "c");
    // The second save did not name devTools, and the file held only a brace, so these rows can
    // only come from the document kept since the load.
    EXPECT_EQ(merged->devTools, loaded->devTools);

    // A forget after the load works on the loaded document too.
    auto again = makeStore();
    ASSERT_TRUE(again->load());
    again->forget({home() + "/c"});
    again->flush();
    auto pruned = makeStore()->load();
    ASSERT_TRUE(pruned);
    // Forgetting the last row leaves the section present and empty.
    EXPECT_TRUE(pruned->appCaches->rows.empty());
    EXPECT_EQ(pruned->devTools, loaded->devTools);
}

TEST_F(LastScanStoreTest, RowsInProtectedPlacesAreNeverWritten) {
    tmp.makeDir("home/Library/Containers/x");
    fs::create_symlink(home() + "/Library/Containers/x", home() + "/Library/Caches/link");
    LastScanSnapshot snapshot = snapshotWith(1, {"Library/Caches/ok", "Library/Containers/x"});
    // The first row now has one allowed path and one that reaches a protected folder through a
    // link. It must shrink to the allowed one, while the second row, with nothing else to keep,
    // goes entirely.
    snapshot.appCaches->rows[0].locations.push_back(cacheRow("Library/Caches/link").locations[0]);
    auto store = makeStore();
    store->save({LastScanSection::appCaches}, snapshot);
    auto loaded = store->load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->appCaches->rows.size(), 1u);
    ASSERT_EQ(loaded->appCaches->rows[0].locations.size(), 1u);
    EXPECT_EQ(loaded->appCaches->rows[0].locations[0].path, home() + "/Library/Caches/ok");
}

TEST_F(LastScanStoreTest, ForeignBuildIsRemovedOnLoadAndReplacedOnSave) {
    // Writes a file as build 8 would, with both store and snapshot carrying that build.
    auto writeForeign = [this] {
        auto foreign = makeStore("8");
        foreign->save({LastScanSection::appCaches, LastScanSection::devTools},
                      snapshotWith(1, {"a"}, "8"));
        foreign->flush();
    };
    auto store = makeStore();

    writeForeign();
    // The path matches a row in the file, yet forget must not edit a document of another build. It
    // is checked with a build 8 store, because loading it as build 9 would delete the file.
    store->forget({home() + "/a"});
    store->flush();
    EXPECT_EQ(makeStore("8")->load()->appCaches->rows.size(), 1u);

    store->save({LastScanSection::appCaches}, snapshotWith(2, {"b"}));
    auto replaced = store->load();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->appBuild, "9");
    // The foreign file had devTools, so its absence shows that the save started from a new
    // document instead of merging.
    EXPECT_FALSE(replaced->devTools);

    writeForeign();
    // The store still holds its own build 9 document from before, so an empty answer means that
    // load reads the file again.
    EXPECT_FALSE(store->load());
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(LastScanStoreTest, DamagedFileIsMovedAsideAndReadsAsNothing) {
    // Ends in the middle of a section, as a partial write would leave it.
    tmp.writeFile("data/last-scan.json", "{\"version\":1,\"appBuild\":\"9\",\"appCaches\":");
    EXPECT_FALSE(makeStore()->load());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(asideFiles().size(), 1u);

    tmp.writeFile("data/last-scan.json", "not json");
    auto store = makeStore();
    // Saving without a load first must still examine the old file. Two files aside at the end also
    // mean that the second did not take the name of the first.
    store->save({LastScanSection::appCaches}, snapshotWith(1, {"a"}));
    EXPECT_TRUE(store->load());
    EXPECT_EQ(asideFiles().size(), 2u);  // the damaged one was kept before the rewrite
}

TEST_F(LastScanStoreTest, NoFileLoadsNothingAndCreatesNothing) {
    EXPECT_FALSE(makeStore()->load());
    EXPECT_FALSE(fs::exists(tmp / "data"));
}

TEST_F(LastScanStoreTest, ForgetRewritesOnlyWhenSomethingChanged) {
    auto store = makeStore();
    store->save({LastScanSection::appCaches}, snapshotWith(1, {"a", "b"}));
    store->flush();
    const auto stamp = fs::last_write_time(file());
    // Leaves a gap wide enough for a rewrite to show up as a different modification time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    store->forget({home() + "/nothing"});
    store->flush();
    EXPECT_EQ(fs::last_write_time(file()), stamp);

    store->forget({home() + "/a"});
    auto loaded = store->load();
    ASSERT_EQ(loaded->appCaches->rows.size(), 1u);
    EXPECT_EQ(loaded->appCaches->rows[0].appName, "b");
}

// A child process saves two alternating snapshots as fast as it can and is
// killed at a random moment: the file is always one of them, whole.
TEST_F(LastScanStoreTest, KillDuringSavesLeavesTheOldOrTheNewSnapshot) {
    // 300 rows against a single one make the two files very different in length, so a mixture of
    // them would not decode to either.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back("Library/Caches/folder-" + std::to_string(i));
    }
    const LastScanSnapshot first = snapshotWith(1, many);
    const LastScanSnapshot second = snapshotWith(2, {"Library/Caches/x"});
    {
        // Puts a valid file in place before the first kill, and its scope ends the parent's store
        // before any fork.
        auto store = makeStore();
        store->save({LastScanSection::appCaches}, first);
        store->flush();
    }
    // A fixed seed repeats the same delays, up to 4 milliseconds, though the point each kill hits
    // still depends on scheduling.
    std::mt19937 random(20240101);
    std::uniform_int_distribution<int> delay(0, 4000);
    for (int run = 0; run < 50; ++run) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Built after the fork, because only the forking thread lives on in the child. The
            // loop has no exit, so the child never returns into the test runner and ends only by
            // the signal.
            LastScanStore store(file(), "9", home());
            for (int i = 0;; ++i) {
                store.save({LastScanSection::appCaches}, i % 2 == 0 ? second : first);
                store.flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really dead, so nothing can replace the file while it is read,
        // and no zombie is left behind.
        waitpid(child, &status, 0);
        auto text = AtomicFile::read(file());
        ASSERT_TRUE(text) << "run " << run;
        auto decoded = LastScanSnapshot::decoded(*text);
        ASSERT_TRUE(decoded) << "run " << run << " left a torn file";
        EXPECT_TRUE(decoded->appCaches == first.appCaches ||
                    decoded->appCaches == second.appCaches);
    }
    EXPECT_TRUE(makeStore()->load());
}

}  // namespace
}  // namespace vorlo
