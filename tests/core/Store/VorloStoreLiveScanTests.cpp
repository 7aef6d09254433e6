#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "core/Composition/CoreServices.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class StoreLiveScanTest : public testing::StoreFixture {
  protected:
    // Every file and folder below `path` last changed `days` ago.
    static void age(const std::string& path, int days) {
        const auto when = std::chrono::system_clock::now() - std::chrono::hours(24 * days);
        const timespec stamp{std::chrono::system_clock::to_time_t(when), 0};
        const timespec times[2] = {stamp, stamp};
        std::vector<std::string> items;
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            items.push_back(entry.path().string());
        }
        items.push_back(path);
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a > b; });
        for (const auto& item : items) {
            ::utimensat(AT_FDCWD, item.c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
    }

    // The phase is read as the scan returns: "completed" shows for a while
    // only, and the loop below moves the clock on while discovery ends.
    static MainTask<void> scanAndMark(VorloStore& store, bool& done,
                                      VorloStore::ScanPhase& phaseAtEnd) {
        co_await store.scanAll();
        phaseAtEnd = store.scanPhase();
        done = true;
    }

    static MainTask<void> scanToolsAndMark(VorloStore& store, bool& done) {
        co_await store.scanCommandLineTools();
        done = true;
    }

    // Runs the main actor (and its virtual clock) until the full scan and
    // project discovery have ended, while the scanners work on their threads.
    void runFullScan() {
        bool done = false;
        scope->spawn(scanAndMark(*store, done, phaseAtEnd));
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!(done && !store->isScanningProjects() && !store->isEnrichingDeveloper()) &&
               std::chrono::steady_clock::now() < deadline) {
            actor.advance(20ms);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(done) << "the scan did not end";
    }

    VorloStore::ScanPhase phaseAtEnd{};
};

TEST_F(StoreLiveScanTest, AFullScanOfAFixtureHomePublishesDeveloperAndProjectRows) {
    for (int i = 0; i < 3; ++i) {
        root.writeFile("home/Library/Caches/com.example.App/f" + std::to_string(i), "x");
    }
    root.writeFile("home/Library/Caches/com.example.Notes/only", "x");
    for (int i = 0; i < 4; ++i) {
        root.writeFile("home/.npm/_cacache/c" + std::to_string(i), "x");
    }
    root.writeFile("home/Code/app/package.json", "{}");
    root.writeFile("home/Code/app/package-lock.json", "{}");
    for (int i = 0; i < 5; ++i) {
        root.writeFile("home/Code/app/node_modules/p" + std::to_string(i), "x");
    }
    age(home + "/Code", 200);

    makeStore(true);
    runFullScan();

    // App Caches rows of the live cache scan are covered by the scanner's own
    // fixture tests; here the store must keep the developer scan's folders out.
    std::map<std::string, std::int64_t> caches;
    for (const auto& item : store->cacheItems()) {
        caches[item.path()] = item.sizeBytes();
    }
    // The developer scan claims ~/.npm: it never shows as an App Caches row.
    for (const auto& [path, size] : caches) {
        EXPECT_EQ(path.find("/.npm"), std::string::npos) << path;
    }
    auto npm =
        std::find_if(store->devTools().begin(), store->devTools().end(),
                     [](const DevTool& tool) { return tool.definitionKey() == "npm-cache"; });
    ASSERT_NE(npm, store->devTools().end());
    EXPECT_EQ(npm->sizeBytes, 4 * 1024);
    EXPECT_TRUE(npm->isDetected);
    ASSERT_EQ(store->projectGroups().size(), 1u);
    const auto& group = store->projectGroups()[0];
    EXPECT_EQ(group.rootPath, at("Code/app"));
    ASSERT_FALSE(group.artifacts.empty());
    EXPECT_EQ(group.artifacts[0].path, at("Code/app/node_modules"));
    EXPECT_EQ(group.artifacts[0].sizeBytes, 5 * 1024);

    // Figures and records.
    EXPECT_EQ(phaseAtEnd, VorloStore::ScanPhase::completed);
    EXPECT_TRUE(store->pendingCacheSizePaths().empty());
    EXPECT_TRUE(store->pendingDevToolSizeIDs().empty());
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches).bytes,
              store->appCachesTotals().bytes);
    EXPECT_EQ(store->devToolsTotals().bytes, 4 * 1024 + 5 * 1024);
    // The projects list came in before the scan finished or after: either way
    // the record follows the lists once everything has settled.
    advance(600ms);
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::devTools).bytes, 4 * 1024 + 5 * 1024);
    EXPECT_GE(store->flushCount(), 2);
}

TEST_F(StoreLiveScanTest, TheCacheScanAsksTheGateOfTheServicesTheStoreIsHanded) {
    root.writeFile("home/Library/Caches/com.spotify.client/f", "x");
    const auto listed = [this] {
        std::vector<std::string> paths;
        for (const auto& item : store->cacheItems()) {
            paths.push_back(item.path());
        }
        return paths;
    };

    // Services whose gate admits nothing: no folder becomes a row.
    services = Composition::CoreServices::live();
    services->gate = std::make_shared<const DeletionGate>();
    makeStore(true);
    runFullScan();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(store->appCachesTotals().bytes, 0);

    // The live gate admits it.
    scope.reset();
    store.reset();
    actor.runUntilIdle();
    services.reset();
    makeStore(true);
    runFullScan();
    EXPECT_EQ(listed(), std::vector<std::string>{at("Library/Caches/com.spotify.client")});
}

TEST_F(StoreLiveScanTest, TheToolScanPairsWithTheAppCatalogueOfTheServicesTheStoreIsHanded) {
    // "~/.local/bin/foo" leads into "~/.foo": a tool, unless an app keeps that folder.
    root.writeFile("home/.foo/bin/foo", "#!/bin/sh\n");
    fs::permissions(at(".foo/bin/foo"), fs::perms::owner_all);
    fs::create_directories(at(".local/bin"));
    fs::create_symlink(at(".foo/bin/foo"), at(".local/bin/foo"));
    // The store's blocking jobs run on the pool of its services.
    Executor pool(0, Executor::Growth::onDemand);
    const auto standaloneWith = [this, &pool](AppCatalogFolders appFolders) {
        services = Composition::CoreServices::live();
        services->appCatalogFolders = [appFolders] { return std::optional(appFolders); };
        services->blockingExecutor = &pool;
        makeStore(true);
        bool done = false;
        scope->spawn(scanToolsAndMark(*store, done));
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            actor.advance(20ms);
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(done) << "the scan did not end";
        std::vector<std::string> folders;
        for (const auto& tool : store->commandLineTools().standalone) {
            folders.push_back(tool.install.folder);
        }
        scope.reset();
        store.reset();
        actor.runUntilIdle();
        return folders;
    };

    EXPECT_EQ(standaloneWith({}), std::vector<std::string>{at(".foo")});
    EXPECT_TRUE(standaloneWith({"~/.foo"}).empty());
    EXPECT_GE(pool.workerCount(), 1u);
}

}  // namespace
}  // namespace vorlo
