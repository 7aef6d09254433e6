#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/LastScan/LastScanStore.hpp"
#include "core/Store/InterposingActor.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

namespace vorlo::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The delayed write captures a long list over several turns of the main
// actor: the budget of a turn is nothing here, so it yields after every step.
class StoreLastScanCaptureTest : public StoreFixture {
  protected:
    static constexpr int kRows = 300;

    void SetUp() override {
        StoreFixture::SetUp();
        MainActor::setShared(&interposer);
        lastScanStore = std::make_shared<LastScanStore>(root / "data/last-scan.json",
                                                        LastScanSnapshot::currentAppBuild(), home);
        mainActorSliceBudget = 0ns;
        makeStore();
    }

    static std::string relative(int row) { return "Library/Caches/row" + std::to_string(row); }

    // A finished App Caches listing of `kRows` rows; its write is due in 500 ms.
    void listCaches() {
        general = start(store->scanGeneral());
        for (int i = 0; i < kRows; ++i) {
            fake.general[0].push(CacheScanEvent::found(cacheRow(relative(i))));
            fake.general[0].push(CacheScanEvent::sizeResolved(
                PathContainment::standardized(at(relative(i))), i + 1, {}));
        }
        actor.runUntilIdle();
        advance(200ms);
        fake.general[0].finish();
        actor.runUntilIdle();
        ASSERT_EQ(store->cacheItems().size(), static_cast<std::size_t>(kRows));
        ASSERT_TRUE(store->hasPendingLastScanWrite());
    }

    std::optional<LastScanSnapshot> fileContents() {
        lastScanStore->flush();
        auto text = AtomicFile::read(root / "data/last-scan.json");
        return text ? LastScanSnapshot::decoded(*text) : std::nullopt;
    }

    // The file's App Caches rows, by folder, in order.
    static std::vector<std::string> cachePaths(const LastScanSnapshot& file) {
        std::vector<std::string> paths;
        for (const SavedCacheItem& item : file.appCaches->rows) {
            for (const auto& location : item.locations) {
                paths.push_back(location.path);
            }
        }
        return paths;
    }

    // The live list's folders, in its order (largest first).
    std::vector<std::string> livePaths() const {
        std::vector<std::string> paths;
        for (const CacheItem& item : store->cacheItems()) {
            paths.push_back(item.path());
        }
        return paths;
    }

    InterposingActor interposer{actor};
    TaskHandle general;
};

TEST_F(StoreLastScanCaptureTest, AListChangedMidCaptureIsLeftDirtyAndWrittenWholeNext) {
    listCaches();
    auto developer = start(store->scanDeveloper());
    fake.developer[0].finish();
    if (!fake.projects.empty()) {
        fake.projects[0].finish();
    }
    actor.runUntilIdle();
    ASSERT_EQ(store->lastScanDirty().count(LastScanSection::devTools), 1u);

    std::string hidden;
    interposer.before([&] {
        // The user hides a row between two turns of the capture.
        hidden = store->cacheItems()[7].path();
        store->excludeFromScans(store->cacheItems()[7]);
    });
    advance(500ms);
    ASSERT_FALSE(hidden.empty());
    auto first = fileContents();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->appCaches);
    EXPECT_TRUE(first->devTools);
    EXPECT_EQ(store->lastScanDirty().count(LastScanSection::appCaches), 1u);
    EXPECT_EQ(store->lastScanDirty().count(LastScanSection::devTools), 0u);
    ASSERT_TRUE(store->hasPendingLastScanWrite());

    advance(500ms);
    auto second = fileContents();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->appCaches);
    const std::vector<std::string> written = cachePaths(*second);
    EXPECT_EQ(written, livePaths());
    EXPECT_EQ(written.size(), static_cast<std::size_t>(kRows - 1));
    EXPECT_EQ(std::count(written.begin(), written.end(), hidden), 0);
    EXPECT_TRUE(second->devTools);
    EXPECT_EQ(store->lastScanDirty().count(LastScanSection::appCaches), 0u);
    EXPECT_FALSE(store->hasPendingLastScanWrite());
}

TEST_F(StoreLastScanCaptureTest, QuittingMidCaptureWritesEverythingOnceAndAtOnce) {
    listCaches();
    const std::vector<std::string> listed = livePaths();
    std::optional<LastScanSnapshot> atQuit;
    interposer.before([&] {
        store->flushLastScanWrites();
        atQuit = fileContents();
        // Whatever the cut-short capture still wrote would bring it back.
        fs::remove(root / "data/last-scan.json");
    });
    advance(500ms);
    // Set only when the capture gave the main actor back before its end.
    ASSERT_TRUE(atQuit);
    ASSERT_TRUE(atQuit->appCaches);
    EXPECT_EQ(cachePaths(*atQuit), listed);

    advance(2s);
    EXPECT_FALSE(fileContents());
    EXPECT_FALSE(store->hasPendingLastScanWrite());
    EXPECT_TRUE(store->lastScanDirty().empty());
}

TEST_F(StoreLastScanCaptureTest, AnUninterruptedCaptureSpansTurnsAndWritesEveryRowOnce) {
    listCaches();
    const int postsBefore = interposer.posts();
    advance(500ms);
    // One turn per step of 16 rows, the last one ending the list.
    EXPECT_GE(interposer.posts() - postsBefore, 2);
    auto file = fileContents();
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->appCaches);
    EXPECT_EQ(cachePaths(*file), livePaths());
    EXPECT_EQ(file->appCaches->rows.front().locations[0].sizeBytes, kRows);
    EXPECT_FALSE(store->hasPendingLastScanWrite());
}

}  // namespace
}  // namespace vorlo::testing
