// The core services as one object: a test builds its own, and what it hands
// out answers from its own parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Caches/CacheScanner.hpp"
#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace vorlo::Composition {
namespace {

class CoreServicesTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string home = dir.makeDir("Users/ann");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", dir.makeDir("data")};
    void SetUp() override { DeletionSafetyPolicy::resetForTesting(); }
};

TEST_F(CoreServicesTest, ADeleterAndACacheScanFromOwnServicesAskTheirOwnGate) {
    const std::string cache = dir.writeFile("Users/ann/Library/Caches/com.example.app/blob", 64);
    const std::string folder = fs::path(cache).parent_path().string();

    CoreServices closed = CoreServices::live();
    closed.gate = std::make_shared<const DeletionGate>();  // admits nothing
    EXPECT_FALSE(closed.cacheScannerDependencies().isOfferedForCleanup(folder));
    const FileDeleter refusing(closed.deleterEffects());
    const DeletionReport refused = refusing.deleteItems({folder}, {}, {}, {});
    EXPECT_TRUE(refused.deletedItems.empty());
    EXPECT_TRUE(fs::exists(cache));

    // Live services built beside them admit it all the same.
    const CoreServices live = CoreServices::live();
    EXPECT_TRUE(live.cacheScannerDependencies().isOfferedForCleanup(folder));
    const DeletionReport moved =
        FileDeleter(live.deleterEffects()).deleteItems({folder}, {}, {}, {});
    ASSERT_EQ(moved.deletedItems.size(), 1u);
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(CoreServicesTest, TheDeveloperScanAndTheCacheScanFindChromiumCachesWithTheServicesFinder) {
    const std::string cache = dir.makeDir("Users/ann/.gemini/antigravity-browser-profile/Cache");
    CoreServices own = CoreServices::live();
    own.chromiumUserDataCacheFinder = [](const std::string& userData, ScanAccess) {
        return std::vector<std::string>{userData + "/Cache"};
    };
    // The cache scan leaves the folder to the developer scan, which lists it.
    EXPECT_EQ(own.cacheScannerDependencies().claimedGlobalCachePaths().count(cache), 1u);
    const auto rows = DevScanner::globalCacheDefinitions(own.chromiumUserDataCacheFinder);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ToolDefinition& row) {
        return row.label == "Antigravity Browser Cache" && row.paths == std::vector{cache};
    }));

    // Without a finder no Chromium cache is found or claimed.
    CoreServices none = CoreServices::live();
    none.chromiumUserDataCacheFinder = nullptr;
    EXPECT_EQ(none.cacheScannerDependencies().claimedGlobalCachePaths().count(cache), 0u);
}

// The command-line tool pairing of the deleter borrows the app catalogue's
// folders and the model stores' roots of the services that made it.
TEST_F(CoreServicesTest, TheDeletersToolPairingBorrowsTheServicesAnswers) {
    // "~/.local/bin/foo" leads into "~/.foo": a tool of its own.
    const std::string program = dir.writeFile("Users/ann/.foo/bin/foo", 8);
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directories(home + "/.local/bin");
    fs::create_symlink(program, home + "/.local/bin/foo");
    const auto apps = [](std::optional<AppCatalogFolders> folders) {
        return [folders] { return folders; };
    };
    const auto modelsIn = [](std::string folder) {
        return [folder](const std::string& root, const CommandLineToolScanPolicy::Environment&) {
            return std::vector<std::string>{root + "/" + folder};
        };
    };
    struct Case {
        const char* what;
        AppCatalogFoldersSource appCatalogFolders;
        CommandLineToolScanPolicy::AIModelRoots aiModelRoots;
        bool paired;
    };
    const Case cases[] = {
        {"no app claims it", apps(AppCatalogFolders{}), {}, true},
        {"a model store elsewhere", apps(AppCatalogFolders{}), modelsIn(".models"), true},
        {"no app catalogue", apps(std::nullopt), {}, false},
        {"an app claims the folder", apps(AppCatalogFolders{"~/.foo"}), {}, false},
        {"a model store inside", apps(AppCatalogFolders{}), modelsIn(".foo/models"), false},
    };
    for (const Case& test : cases) {
        CoreServices own = CoreServices::live();
        own.appCatalogFolders = test.appCatalogFolders;
        own.aiModelRoots = test.aiModelRoots;
        const auto paths = own.deleterEffects().userSelected.commandLineToolPaths(home);
        EXPECT_EQ(paths.contains(home + "/.foo"), test.paired) << test.what;
    }
}

// The scanners' streams run on the executor of the services that made them.
TEST_F(CoreServicesTest, TheScannersRunOnTheServicesExecutor) {
    dir.writeFile("Users/ann/Library/Caches/com.example.app/blob", 64);
    // Pools that start a worker only when given work.
    Executor cachePool(0, Executor::Growth::onDemand);
    Executor developerPool(0, Executor::Growth::onDemand);
    CoreServices own = CoreServices::live();
    own.executor = &cachePool;

    std::promise<void> cachesDone;
    auto caches = CacheScanner(own.cacheScannerDependencies())
                      .scanGeneralStream(
                          ScanAccess::full, [](const CacheScanEvent&) {},
                          [&cachesDone] { cachesDone.set_value(); });
    cachesDone.get_future().wait();
    // The scan's stream, and the sizing of its one folder while the stream
    // waits for it.
    EXPECT_EQ(cachePool.workerCount(), 2u);

    own.executor = &developerPool;
    ASSERT_EQ(developerPool.workerCount(), 0u);
    std::promise<void> projectsDone;
    auto projects = own.devScanner()->discoverProjectsStream(
        ScanAccess::full, [](DeveloperScanEvent) {}, [&projectsDone] { projectsDone.set_value(); });
    projectsDone.get_future().wait();
    EXPECT_EQ(developerPool.workerCount(), 1u);
}

}  // namespace
}  // namespace vorlo::Composition
