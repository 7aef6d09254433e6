#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCaches/AppCachesViewModel.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/CannedCacheScan.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

// What a row shows, in the list's order.
std::vector<std::string> shownRows(const ScanRowListModel& model) {
    std::vector<std::string> rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        const auto index = model.index(i);
        rows.push_back((model.data(index, ScanRowListModel::IdRole).toString() + " | " +
                        model.data(index, ScanRowListModel::TitleRole).toString() + " | " +
                        model.data(index, ScanRowListModel::FormattedSizeRole).toString() + " | " +
                        model.data(index, ScanRowListModel::LevelTextRole).toString())
                           .toStdString());
    }
    return rows;
}

void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

}  // namespace

// The App Caches list follows a scan flush by flush, each flush applied to
// the rows it shows as keyed changes; after every flush it shows what a list
// made fresh over the same store shows: new folders, sizes found later, a
// size that changes the order, a folder found twice, and the scan's end.
TEST(AppCachesList, FollowingAScanShowsWhatAFreshListShows) {
    vorlo::testing::TempDir dir;
    const std::string home = std::getenv("HOME");
    const std::string tag = std::filesystem::path(dir.path()).filename().string();
    UserDefaults defaults(dir.path() + "/defaults.json");
    defaults.setString(std::string(AppCachesState::filterKey), "all");
    vorlo::testing::FakeScanSources fake;
    VorloStore::Dependencies deps;
    deps.scanSources = fake.make();
    deps.initialFullDiskAccess = [] { return true; };
    VorloStore store(defaults, std::move(deps));
    AppCachesViewModel following(store, defaults, AppCachesState::Hooks{});

    auto item = [&](const std::string& name, SafetyLevel level) {
        const std::string relative = "Library/Caches/com.example." + name + "." + tag;
        std::filesystem::create_directories(home + "/" + relative);
        return vorlo::testing::cannedCacheItem(home, relative, name, level);
    };
    const std::vector<CacheItem> items = {
        item("Mail", SafetyLevel::safe),   item("Photos", SafetyLevel::medium),
        item("Notes", SafetyLevel::safe),  item("Slack", SafetyLevel::safe),
        item("Zoom", SafetyLevel::medium),
    };
    auto found = [&](std::size_t index) {
        fake.general.back().push(CacheScanEvent::found(items[index]));
    };
    auto sized = [&](std::size_t index, std::int64_t bytes) {
        fake.general.back().push(CacheScanEvent::sizeResolved(
            items[index].standardizedPaths().front(), bytes, std::chrono::system_clock::now()));
    };
    auto expectSameAsFresh = [&](const char* step) {
        settle();
        AppCachesViewModel fresh(store, defaults, AppCachesState::Hooks{});
        EXPECT_EQ(shownRows(following.rowModel()), shownRows(fresh.rowModel())) << step;
    };

    TaskScope scope;
    auto scan = scope.spawn(store.scanGeneral());
    settle();
    ASSERT_FALSE(fake.general.empty());
    found(0);
    found(1);
    found(2);
    found(3);
    expectSameAsFresh("found, no sizes yet");
    sized(0, 40'000'000);
    sized(1, 90'000'000);
    found(4);
    expectSameAsFresh("two sized, one more found");
    sized(2, 10'000'000);
    sized(3, 70'000'000);
    sized(4, 5'000'000);
    sized(0, 120'000'000);  // grows past the others
    found(2);               // the same folder again
    expectSameAsFresh("every row sized, one resized, one found twice");
    EXPECT_EQ(following.rowModel().count(), 5);
    sized(1, 0);  // emptied: it leaves
    fake.general.back().finish();
    for (auto& stream : fake.developer) {
        stream.finish();
    }
    for (auto& stream : fake.projects) {
        stream.finish();
    }
    expectSameAsFresh("the scan's end");
    EXPECT_EQ(following.rowModel().count(), 4);
}
