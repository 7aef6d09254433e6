/*
 * Drives the store's restore of the last scan at launch and its delayed write-back, against a real
 * file in a temporary root and a scripted scanner. Most fixture tests follow one path: a snapshot
 * is put on disk, loaded through the store's main actor, and the restored rows are compared after
 * live scan events, cleaning or forgetting. The write tests go the other way, finishing a listing
 * and moving the clock around the 500 ms delay before reading the file back. The plain tests at
 * the end need no store: they check the conversion between live and saved rows, and how restored
 * sections are dated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "core/LastScan/LastScanStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

namespace vorlo::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace conv = LastScanRowConversion;

class StoreLastScanTest : public StoreFixture {
  protected:
    // Only prepares the folders and the file store; each test calls makeStore() itself, so it can
    // still change exclusions, the disk or lastScanStore before the store exists.
    void SetUp() override {
        StoreFixture::SetUp();
        // The folders must really exist, because a restore drops rows whose folder is gone. A test
        // that saves a row for some other path has to create it first, unless the missing folder
        // is the point.
        for (const char* folder : {"Library/Caches/a", "Library/Caches/b", "Library/Caches/c",
                                   "Projects/p/node_modules", "Projects/p/target", ".npm"}) {
            root.makeDir(std::string("home/") + folder);
        }
        root.makeDir("home/Library/Containers/x");
        fileStore = std::make_shared<LastScanStore>(root / "data/last-scan.json",
                                                    LastScanSnapshot::currentAppBuild(), home);
        // The fixture's pointer is what a test resets to run without a file; fileStore keeps its
        // own reference, so the helpers below can still save and flush.
        lastScanStore = fileStore;
    }

    // A saved cache row over folders of the home (and a key when given).
    SavedCacheItem savedCache(std::vector<std::string> relatives,
                              std::optional<std::string> key = std::nullopt) const {
        std::vector<CacheLocation> locations;
        for (const auto& relative : relatives) {
            locations.push_back({at(relative), 100, {}, relative});
        }
        // A keyed row gets its identity from the key ("def:" plus the key), whatever its folders
        // are. Without a key the identity comes from the folder paths, so losing a folder can
        // change it.
        if (key) {
            return conv::saved(CacheItem(*key, locations, "App", false, SafetyInfo{},
                                         ReinstallSafetyStatus::notApplicable,
                                         GitWorktreeStatus::unknown));
        }
        // One standardized path per location, in the same order: the two lists are paired, and a
        // location without a partner is lost when the row is saved.
        std::vector<std::string> standardized;
        for (const auto& location : locations) {
            standardized.push_back(PathContainment::standardized(location.path));
        }
        return conv::saved(CacheItem(CacheItem::Restoring{}, std::nullopt, locations, standardized,
                                     "App", SafetyInfo{}, ReinstallSafetyStatus::notApplicable,
                                     GitWorktreeStatus::unknown));
    }

    // One project with two artifacts of 10 bytes each, so a test can take one away and see the
    // group survive with the other. Both carry the same kind; the tests tell them apart by path.
    SavedProjectGroup savedProject() const {
        ProjectGroup group{"p", at("Projects/p"), {ProjectType::node}, {}};
        for (const char* name : {"node_modules", "target"}) {
            group.artifacts.push_back({DeletableArtifactKind::nodeModules,
                                       at(std::string("Projects/p/") + name),
                                       group.rootPath,
                                       10,
                                       {},
                                       false,
                                       SafetyInfo{},
                                       ReinstallSafetyStatus::reinstallable,
                                       GitWorktreeStatus::clean,
                                       std::nullopt});
        }
        return conv::saved(group);
    }

    // Runs the launch restore to its end (its file read runs off the main actor).
    void loadLastScan() {
        TaskHandle task = scope->spawn(store->loadLastScan());
        // The limit is real time, not the fixture's clock, since the file is read on another
        // thread. It only keeps a stuck load from hanging the run.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The load alternates between the main actor and the file read, so one drain is not
        // enough: each round runs what is ready, then sleeps 1 ms to let the read get ahead.
        while (!task.isFinished() && std::chrono::steady_clock::now() < deadline) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion in a helper returns from the helper only; the calling test goes on and
        // will probably fail again on the rows it expects.
        ASSERT_TRUE(task.isFinished());
    }

    // Writes a file the way the previous run would have, then restores it.
    void restore(const LastScanSnapshot& snapshot) {
        // All sections are named, so a test fills in just those it cares about in the snapshot.
        std::set<LastScanSection> sections(allLastScanSections.begin(), allLastScanSections.end());
        fileStore->save(sections, snapshot);
        // The save is queued; without the flush the load could read the file before it is written.
        fileStore->flush();
        // Keeps a store the test has already made, with whatever state it has gathered.
        if (!store) {
            makeStore();
        }
        loadLastScan();
    }

    LastScanSnapshot snapshotWithCaches(std::vector<SavedCacheItem> rows) const {
        LastScanSnapshot snapshot(LastScanSnapshot::currentAppBuild());
        // The 100 is the section's saved date. Sections a test leaves unset have no date after a
        // restore.
        snapshot.appCaches = LastScanSnapshot::Section<SavedCacheItem>{100, std::move(rows)};
        return snapshot;
    }

    // Flushing waits for saves already handed to the file store, but does not set off the store's
    // own delayed write. That is why a test can call this at 499 ms and still find no file.
    std::optional<LastScanSnapshot> fileContents() {
        fileStore->flush();
        auto text = AtomicFile::read(root / "data/last-scan.json");
        return text ? LastScanSnapshot::decoded(*text) : std::nullopt;
    }

    std::shared_ptr<LastScanStore> fileStore;
};

TEST_F(StoreLastScanTest, WithoutAFileStoreNothingIsRestoredOrWritten) {
    // Has to come before makeStore(), which builds the store around this pointer.
    lastScanStore.reset();
    makeStore();
    loadLastScan();
    EXPECT_EQ(store->lastScanRows(), LastScanRows());
    // Forgotten paths are remembered even with no file to edit.
    store->forgetInLastScanFile({at("x")});
    EXPECT_EQ(store->lastScanForgottenPaths().count(at("x")), 1u);
    auto scan = start(store->scanGeneral());
    fake.general[0].push(CacheScanEvent::found(cacheRow("Library/Caches/a")));
    fake.general[0].finish();
    actor.runUntilIdle();
    // Twice the write delay, so a write that was wrongly scheduled would have happened by now.
    advance(1s);
    EXPECT_FALSE(fs::exists(root / "data/last-scan.json"));
    // Finishing still marks the section savable and dirty.
    EXPECT_EQ(store->lastScanSavable().count(LastScanSection::appCaches), 1u);
}

// Nine saved rows go in and two come out, in their saved order. Each dropped row fails for a
// reason of its own, noted beside it.
TEST_F(StoreLastScanTest, RestoreDropsWhatMayNotBeShownNow) {
    ExcludedPathsStore::write(at("Library/Caches/b"), "b", wallClock);
    root.makeDir("home/Library/Caches/moved");
    // The target is an existing, ordinary caches folder, so the row can only be refused for being
    // a link, not for a missing folder.
    fs::create_symlink(at("Library/Caches/moved"), at("Library/Caches/link"));
    fs::create_symlink(at("Library/Containers/x"), at("Library/Caches/intoProtected"));
    // Makes docs/kept reachable through the link made next. Its row therefore names a folder that
    // exists, and is dropped because a parent is a link.
    root.makeDir("home/Documents/kept");
    fs::create_symlink(at("Documents"), at("Library/Caches/docs"));
    LastScanSnapshot snapshot = snapshotWithCaches({
        savedCache({"Library/Caches/a", "Library/Caches/b"}, "def-ab"),  // b excluded
        savedCache({"Library/Caches/gone"}),                             // no longer exists
        savedCache({"Library/Caches/link"}),                             // now a link
        savedCache({"Library/Caches/docs/"}),       // now a link, named with a slash
        savedCache({"Library/Caches/docs/kept/"}),  // its folder now a link
        savedCache({"Library/Caches/gone/"}),       // no longer exists
        savedCache({"Library/Caches/./c"}),         // not in standard form
        savedCache({"Library/Containers/x"}),       // protected
        savedCache({"Library/Caches/c"}),
    });
    // Written past the file store's own filter, as an older build might have.
    AtomicFile::write(root / "data/last-scan.json", *snapshot.encoded());
    makeStore();
    loadLastScan();
    const auto& rows = store->lastScanRows().cacheItems;
    ASSERT_EQ(rows.size(), 2u);
    // The excluded folder b leaves the row but the row stays, and its key keeps the identity
    // unchanged.
    EXPECT_EQ(rows[0].id(), "def:def-ab");
    EXPECT_EQ(rows[0].paths(), std::vector<std::string>{at("Library/Caches/a")});
    EXPECT_EQ(rows[1].id(), "path:" + at("Library/Caches/c"));
    EXPECT_EQ(store->lastScanRows().savedAt.count(LastScanSection::appCaches), 1u);
    EXPECT_EQ(store->lastScanRows().savedAt.count(LastScanSection::devTools), 0u);
}

// Two things outrank the file: paths forgotten in this run, and sections whose live listing has
// already finished.
TEST_F(StoreLastScanTest, ForgottenPathsAndFinishedSectionsAreNotRestored) {
    makeStore();
    store->forgetInLastScanFile({at("Projects/p/node_modules")});
    auto scan = start(store->scanGeneral());
    fake.general[0].finish();
    actor.runUntilIdle();
    ASSERT_EQ(store->lastScanSavable().count(LastScanSection::appCaches), 1u);

    // Folder c exists and is not excluded, so nothing but the finished listing can keep this row
    // out.
    LastScanSnapshot snapshot = snapshotWithCaches({savedCache({"Library/Caches/c"})});
    snapshot.projects = LastScanSnapshot::Section<SavedProjectGroup>{5, {savedProject()}};
    // Written behind the forget's back, as a save queued before it would be.
    AtomicFile::write(root / "data/last-scan.json", *snapshot.encoded());
    loadLastScan();
    EXPECT_TRUE(store->lastScanRows().cacheItems.empty());
    EXPECT_EQ(store->lastScanRows().savedAt.count(LastScanSection::appCaches), 0u);
    // The project had two artifacts; only the forgotten node_modules is missing, and the group
    // remains because target is left.
    ASSERT_EQ(store->lastScanRows().projectGroups.size(), 1u);
    ASSERT_EQ(store->lastScanRows().projectGroups[0].artifacts.size(), 1u);
    EXPECT_EQ(store->lastScanRows().projectGroups[0].artifacts[0].path, at("Projects/p/target"));
}

TEST_F(StoreLastScanTest, PathsForgottenDuringTheLoadGoAsTheFileForgetsThem) {
    root.makeDir("home/Applications/A.app");
    root.makeDir("home/Applications/B.app");
    makeStore();
    // Forgotten before the file below is read: the project by its root alone,
    // an app with its removable bytes, one of a cache row's two folders.
    store->forgetInLastScanFile(
        {at("Projects/p"), at("Applications/A.app"), at("Library/Caches/a")});

    LastScanSnapshot snapshot =
        snapshotWithCaches({savedCache({"Library/Caches/a", "Library/Caches/b"})});
    snapshot.projects = LastScanSnapshot::Section<SavedProjectGroup>{5, {savedProject()}};
    // The last number of each app is its removable bytes, 7 and 9; the map checked below must lose
    // the 7 together with app A.
    SavedInstalledApp a{"A", at("Applications/A.app"), {}, 1, {}, {}, {}, 7};
    SavedInstalledApp b{"B", at("Applications/B.app"), {}, 1, {}, {}, {}, 9};
    snapshot.apps = LastScanSnapshot::Section<SavedInstalledApp>{6, {a, b}};
    AtomicFile::write(root / "data/last-scan.json", *snapshot.encoded());
    loadLastScan();

    const LastScanRows& rows = store->lastScanRows();
    // Neither artifact path was forgotten, only the root above them, yet the whole group goes.
    // With no group left, the section's date goes as well.
    EXPECT_TRUE(rows.projectGroups.empty());
    EXPECT_EQ(rows.savedAt.count(LastScanSection::projects), 0u);
    ASSERT_EQ(rows.installedApps.size(), 1u);
    EXPECT_EQ(rows.installedApps[0].bundleURL, at("Applications/B.app"));
    EXPECT_EQ(rows.removableBytesByAppPath,
              (std::map<std::string, std::int64_t>{{at("Applications/B.app"), 9}}));
    ASSERT_EQ(rows.cacheItems.size(), 1u);
    EXPECT_EQ(rows.cacheItems[0].paths(), std::vector<std::string>{at("Library/Caches/b")});
    // The row has no key, so its identity now follows from the one folder that is left.
    EXPECT_EQ(rows.cacheItems[0].id(), "path:" + at("Library/Caches/b"));
}

TEST_F(StoreLastScanTest, LiveRowsWithdrawRestoredRowsByIdentityOrFolder) {
    restore(snapshotWithCaches({savedCache({"Library/Caches/a"}, "keyed"),
                                savedCache({"Library/Caches/b", "Library/Caches/c"}),
                                savedCache({".npm"})}));
    ASSERT_EQ(store->lastScanRows().cacheItems.size(), 3u);
    // A copy rather than a reference, so the dates from before the scan are still there to
    // compare.
    const LastScanRows before = store->lastScanRows();

    auto scan = start(store->scanGeneral());
    // Same definition under another folder, and one folder of the unkeyed row.
    SafetyInfo safe{SafetyLevel::safe, "h", "e", "r", std::nullopt};
    // The live row is in z and the restored one in a, so they can match by key alone.
    fake.general[0].push(CacheScanEvent::found(CacheItem(
        std::optional<std::string>("keyed"), CacheLocation{at("Library/Caches/z"), 0, {}, "z"},
        "App", false, safe, ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown)));
    fake.general[0].push(CacheScanEvent::found(cacheRow("Library/Caches/c")));
    for (const char* path : {"Library/Caches/z", "Library/Caches/c"}) {
        fake.general[0].push(
            CacheScanEvent::sizeResolved(PathContainment::standardized(at(path)), 1, {}));
    }
    actor.runUntilIdle();
    advance(200ms);
    // The row over b and c goes as a whole although only c was listed live; .npm matches nothing
    // and stays until the listing ends.
    ASSERT_EQ(store->lastScanRows().cacheItems.size(), 1u);
    EXPECT_EQ(store->lastScanRows().cacheItems[0].path(), at(".npm"));
    // Withdrawing some rows does not touch the section's date; the remaining rows are as old as
    // before.
    EXPECT_EQ(store->lastScanRows().savedAt, before.savedAt);

    // The listing finishes: the rest of the section goes, its date too.
    fake.general[0].finish();
    actor.runUntilIdle();
    EXPECT_TRUE(store->lastScanRows().cacheItems.empty());
    EXPECT_EQ(store->lastScanRows().savedAt.count(LastScanSection::appCaches), 0u);
}

TEST_F(StoreLastScanTest, CleaningRemovesPathsFromRestoredRowsAndTheFile) {
    LastScanSnapshot snapshot = snapshotWithCaches(
        {savedCache({"Library/Caches/a", "Library/Caches/b"}), savedCache({"Library/Caches/c"})});
    snapshot.projects = LastScanSnapshot::Section<SavedProjectGroup>{5, {savedProject()}};
    restore(snapshot);
    ASSERT_EQ(store->lastScanRows().cacheItems.size(), 2u);

    // The project root is not tested among the restored rows, only in the file.
    store->removeLastScanRows([&](const std::string& p) { return p == at("Projects/p"); });
    EXPECT_EQ(store->lastScanRows().projectGroups.size(), 1u);

    // Covers three cases at once: one folder of a two-folder row, the only folder of a row, and
    // one of two artifacts.
    std::set<std::string> cleaned = {at("Library/Caches/a"), at("Library/Caches/c"),
                                     at("Projects/p/node_modules")};
    store->removeLastScanRows([&](const std::string& p) { return cleaned.count(p) != 0; });
    // The two calls do separate jobs: the one above changes the rows in memory, this one the saved
    // file. Without this one the cleaned paths would still be in the file at the next launch.
    store->forgetInLastScanFile(cleaned);
    const auto& rows = store->lastScanRows();
    ASSERT_EQ(rows.cacheItems.size(), 1u);
    EXPECT_EQ(rows.cacheItems[0].paths(), std::vector<std::string>{at("Library/Caches/b")});
    EXPECT_EQ(rows.cacheItems[0].id(), "path:" + at("Library/Caches/b"));
    ASSERT_EQ(rows.projectGroups.size(), 1u);
    EXPECT_EQ(rows.projectGroups[0].artifacts.size(), 1u);

    auto file = fileContents();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->appCaches->rows.size(), 1u);
    EXPECT_EQ(file->appCaches->rows[0].locations.size(), 1u);
    EXPECT_EQ(file->projects->rows[0].artifacts.size(), 1u);
}

TEST_F(StoreLastScanTest, FinishedListingIsWrittenOnceAfterTheDelay) {
    makeStore();
    auto scan = start(store->scanGeneral());
    fake.general[0].push(CacheScanEvent::found(cacheRow("Library/Caches/a")));
    fake.general[0].push(
        CacheScanEvent::sizeResolved(PathContainment::standardized(at("Library/Caches/a")), 7, {}));
    actor.runUntilIdle();
    // Four times the write delay, to show that the delay only starts with the finish.
    advance(2s);
    EXPECT_FALSE(fileContents());  // rows streaming before the finish are not written

    fake.general[0].finish();
    actor.runUntilIdle();
    ASSERT_TRUE(store->hasPendingLastScanWrite());
    // One millisecond short of the 500 ms delay; the next step lands exactly on it and the file
    // appears.
    advance(499ms);
    EXPECT_FALSE(fileContents());
    advance(1ms);
    auto file = fileContents();
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->appCaches);
    ASSERT_EQ(file->appCaches->rows.size(), 1u);
    EXPECT_EQ(file->appCaches->rows[0].locations[0].sizeBytes, 7);
    EXPECT_EQ(file->appCaches->savedAt, LastScanCoding::date(wallClock));
    // Only the section whose listing finished is written; developer tools were never scanned here.
    EXPECT_FALSE(file->devTools);
    EXPECT_TRUE(store->lastScanDirty().empty());
}

// In time from the first finish: the write is due at 500 ms, a rescan starts at 300 ms, nothing is
// written at 500 ms, the rescan finishes then, and the flush at 600 ms writes its row without
// waiting out a new delay.
TEST_F(StoreLastScanTest, ChangesWhileAWriteIsPendingRideAlongAndQuitFlushes) {
    makeStore();
    auto scan = start(store->scanGeneral());
    fake.general[0].finish();
    actor.runUntilIdle();
    advance(300ms);
    // Cleaning during the pending write changes the list; the delay is not
    // extended.
    auto rescan = start(store->scanGeneral());
    // Each scan has its own scripted stream, so the second scan is fed through index 1.
    fake.general[1].push(CacheScanEvent::found(cacheRow("Library/Caches/b")));
    fake.general[1].push(
        CacheScanEvent::sizeResolved(PathContainment::standardized(at("Library/Caches/b")), 1, {}));
    actor.runUntilIdle();
    advance(200ms);
    // The new listing made the section unsavable again: nothing was due.
    EXPECT_FALSE(fileContents());
    fake.general[1].finish();
    actor.runUntilIdle();
    advance(100ms);
    store->flushLastScanWrites();  // quitting 100 ms after the change
    auto file = fileContents();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->appCaches->rows.size(), 1u);
    EXPECT_FALSE(store->hasPendingLastScanWrite());
}

TEST_F(StoreLastScanTest, NothingIsWrittenWhileTheAppUninstallsItself) {
    makeStore();
    auto scan = start(store->scanGeneral());
    // Both the flag and the hold are in place before the listing finishes, since that finish is
    // what would schedule a write.
    store->setUninstallingVorlo(true);
    store->holdLastScanWrites();
    fake.general[0].finish();
    actor.runUntilIdle();
    advance(1s);
    // Tries the quit path too, after the delayed path had a full second: a flush must not get
    // round the hold.
    store->flushLastScanWrites();
    EXPECT_FALSE(fileContents());
}

// The saved forms of live rows and back, for the rows that must not come
// back as they were saved.
TEST(LastScanRowConversion, RestoreLeavesOutWhatNoLongerStandsForALiveRow) {
    SavedCacheItem noLocations;
    // A row without a folder has nothing to be identified by or shown as.
    EXPECT_FALSE(conv::restored(noLocations));

    SavedCacheItem unkeyed;
    unkeyed.locations = {{"/Users/me/Library/Caches/x", "/Users/me/Library/Caches/x", 1, 0, "x"}};
    // An unknown safety word falls back to notApplicable instead of losing the row, while the
    // known git word is read as it is.
    unkeyed.reinstallSafety = "bogus";
    unkeyed.gitStatus = "dirty";
    auto cache = conv::restored(unkeyed);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->id(), "path:/Users/me/Library/Caches/x");
    EXPECT_EQ(cache->reinstallSafety, ReinstallSafetyStatus::notApplicable);
    EXPECT_EQ(cache->gitStatus, GitWorktreeStatus::dirty);
    // Once a key is present it wins over the path in the identity.
    unkeyed.definitionKey = "k";
    EXPECT_EQ(conv::restored(unkeyed)->id(), "def:k");

    SavedDevTool tool;
    tool.definitionKey = "npm";
    // Two paths but one standardized path: the lists must pair up one to one, or the tool is
    // refused.
    tool.paths = {"/b", "/a"};
    tool.standardizedPaths = {"/b"};
    EXPECT_FALSE(conv::restored(tool));
    tool.standardizedPaths = {"/b", "/a"};
    // The identity sorts the paths, so "/b", "/a" gives "/a|/b" and does not depend on the saved
    // order.
    EXPECT_EQ(conv::restored(tool)->id(), "dev:npm:/a|/b");
    tool.paths.clear();
    EXPECT_FALSE(conv::restored(tool));

    SavedProjectGroup group;
    // The unknown type is skipped and the others keep their order.
    group.inferredTypes = {"node", "cobol", "rust"};
    // An artifact of unknown kind is left out, and a group with no artifact left is not restored
    // at all.
    group.artifacts.push_back({"mystery", "/p/m", "/p", 1, 0, {}, "", "", "tooBigToCheck"});
    EXPECT_FALSE(conv::restored(group));
    group.artifacts.push_back({"node_modules", "/p/n", "/p", 1, 0, {}, "", "", "tooBigToCheck"});
    // Differs from the artifact above only in capital letters. Reasons are matched exactly, so
    // this artifact comes back, but without its reason.
    group.artifacts.push_back({"node_modules", "/p/o", "/p", 1, 0, {}, "", "", "TooBigToCheck"});
    auto project = conv::restored(group);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->inferredTypes, (std::vector{ProjectType::node, ProjectType::rust}));
    ASSERT_EQ(project->artifacts.size(), 2u);
    EXPECT_EQ(project->artifacts[0].checkFirstReason, ProjectCheckFirstReason::tooBigToCheck);
    EXPECT_FALSE(project->artifacts[1].checkFirstReason);
}

TEST(LastScanRowConversion, CaptureDropsSelectionAndUnpairedLocations) {
    // Two locations against a single standardized path, so "/b" has no partner and the saved row
    // holds only "/a".
    std::vector<CacheLocation> locations = {{"/a", 1, {}, "a"}, {"/b", 2, {}, "b"}};
    CacheItem item(CacheItem::Restoring{}, std::nullopt, locations, {"/a"}, "App", SafetyInfo{},
                   ReinstallSafetyStatus::reinstallable, GitWorktreeStatus::clean);
    item.isSelected = true;
    SavedCacheItem saved = conv::saved(item);
    EXPECT_EQ(saved.locations.size(), 1u);
    EXPECT_EQ(saved.reinstallSafety, "reinstallable");
    EXPECT_FALSE(conv::restored(saved)->isSelected);

    SimulatorRuntime runtime;
    runtime.id = "r";
    runtime.deviceCount = 3;
    runtime.locationURL = "/rt";
    // A runtime survives the round trip with every compared field intact.
    EXPECT_EQ(conv::restored(conv::saved(runtime)), runtime);
    SimulatorDevice device{*UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                           "d",
                           "iOS",
                           true,
                           std::nullopt,
                           5,
                           "/d",
                           true,
                           SafetyInfo{}};
    SimulatorDevice back = conv::restored(conv::saved(device));
    EXPECT_FALSE(back.isSelected);
    // Selection is the one thing lost on the way. Setting it again must make the two devices
    // equal, which checks the other compared fields in one go.
    back.isSelected = true;
    EXPECT_EQ(back, device);
}

// The dates are 200 for tools, 100 for runtimes and 50 for projects. Projects have no rows, so the
// 50 is ignored and the answer is 100; once runtimes are cleared it is 200.
TEST(LastScanRows, OldestSavedAtCountsOnlyNonEmptySections) {
    LastScanSnapshot snapshot("1");
    SavedDevTool tool;
    tool.definitionKey = "npm";
    // Both lists need the same length, or the conversion would refuse the tool and leave its
    // section empty.
    tool.paths = tool.standardizedPaths = {"/n"};
    snapshot.devTools = LastScanSnapshot::Section<SavedDevTool>{200, {tool}};
    SavedSimulatorRuntime runtime;
    snapshot.runtimes = LastScanSnapshot::Section<SavedSimulatorRuntime>{100, {runtime}};
    snapshot.projects = LastScanSnapshot::Section<SavedProjectGroup>{50, {}};
    LastScanRows rows(snapshot, {LastScanSection::devTools, LastScanSection::runtimes,
                                 LastScanSection::projects});
    EXPECT_EQ(rows.oldestSavedAt({LastScanSection::devTools, LastScanSection::runtimes,
                                  LastScanSection::projects}),
              LastScanCoding::timePoint(100));
    rows.clear(LastScanSection::runtimes);
    EXPECT_EQ(rows.oldestSavedAt({LastScanSection::devTools, LastScanSection::runtimes}),
              LastScanCoding::timePoint(200));
    // With no dated section among those asked for there is no date at all, rather than some
    // default.
    EXPECT_FALSE(rows.oldestSavedAt({LastScanSection::appCaches}));
    // The second argument decides which sections are taken over: with an empty set, even the
    // filled tools section leaves no date.
    EXPECT_FALSE(LastScanRows(snapshot, {}).savedAt.count(LastScanSection::devTools));
}

}  // namespace
}  // namespace vorlo::testing
