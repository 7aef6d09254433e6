#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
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
        rows.push_back(
            (model.data(index, ScanRowListModel::IdRole).toString() + " | " +
             model.data(index, ScanRowListModel::TitleRole).toString() + " | " +
             model.data(index, ScanRowListModel::FormattedSizeRole).toString() + " | " +
             model.data(index, ScanRowListModel::LevelTextRole).toString() +
             (model.data(index, ScanRowListModel::IsSelectedRole).toBool() ? " | ticked" : ""))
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

// A store scanning from a fake source, over folders made in the test's home
// with names of their own.
struct ScanningStore {
    vorlo::testing::TempDir dir;
    const std::string home = std::getenv("HOME");
    const std::string tag = std::filesystem::path(dir.path()).filename().string();
    UserDefaults defaults{dir.path() + "/defaults.json"};
    vorlo::testing::FakeScanSources fake;
    std::unique_ptr<VorloStore> store;

    ScanningStore() {
        defaults.setString(std::string(AppCachesState::filterKey), "all");
        VorloStore::Dependencies deps;
        deps.scanSources = fake.make();
        deps.initialFullDiskAccess = [] { return true; };
        store = std::make_unique<VorloStore>(defaults, std::move(deps));
    }
    CacheItem item(const std::string& name, SafetyLevel level) const {
        const std::string relative = "Library/Caches/com.example." + name + "." + tag;
        std::filesystem::create_directories(home + "/" + relative);
        return vorlo::testing::cannedCacheItem(home, relative, name, level);
    }
    // The running scan finds safe folders of 1 MB.
    void findSafeRows(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            const auto row = item(name, SafetyLevel::safe);
            fake.general.back().push(CacheScanEvent::found(row));
            fake.general.back().push(CacheScanEvent::sizeResolved(
                row.standardizedPaths().front(), 1'000'000, std::chrono::system_clock::now()));
        }
        settle();
    }
};

}  // namespace

// The App Caches list follows a scan flush by flush, each flush applied to
// the rows it shows as keyed changes; after every step it shows what a list
// made fresh over the same store shows: new folders, sizes found later, a
// size that changes the order, equal sizes, a folder found twice, an emptied
// folder, a ticked row, filter and sort changes between flushes, and the
// scan's end. Run on the main actor; with every filter and sort worked out
// off it (the old rows shown until the new order is in); and paced, as a long
// list follows a scan, refreshed at a pace of its own rather than at every
// flush.
enum class Following { onTheMainActor, offTheMainActor, paced };

class AppCachesListSteps : public ::testing::TestWithParam<Following> {};

TEST_P(AppCachesListSteps, FollowingAScanShowsWhatAFreshListShows) {
    const bool offMainActor = GetParam() == Following::offTheMainActor;
    ScanningStore scanning;
    VorloStore& store = *scanning.store;
    UserDefaults& defaults = scanning.defaults;
    auto& fake = scanning.fake;
    AppCachesViewModel following(store, defaults, AppCachesState::Hooks{});
    // Rows told by their changes must tell them where the list stands.
    QAbstractItemModelTester tester(&following.rowModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    int orders = 0;
    if (offMainActor) {
        following.state().placeLongListsOffMainActor(
            [&] {
                ++orders;
                following.refreshForSettings();
            },
            0);
    }
    if (GetParam() == Following::paced) {
        following.paceRefreshesWhileScanning(0);
    }

    auto item = [&](const std::string& name, SafetyLevel level) {
        return scanning.item(name, level);
    };
    const std::vector<CacheItem> items = {
        item("Mail", SafetyLevel::safe),   item("Photos", SafetyLevel::medium),
        item("Notes", SafetyLevel::safe),  item("Slack", SafetyLevel::safe),
        item("Zoom", SafetyLevel::medium), item("Keynote", SafetyLevel::safe),
    };
    auto found = [&](std::size_t index) {
        fake.general.back().push(CacheScanEvent::found(items[index]));
    };
    auto sized = [&](std::size_t index, std::int64_t bytes) {
        fake.general.back().push(CacheScanEvent::sizeResolved(
            items[index].standardizedPaths().front(), bytes, std::chrono::system_clock::now()));
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        int rowsShown = -1;  // checked where not -1
    };
    const std::vector<Step> steps = {
        {"found, no sizes yet",
         [&] {
             found(0);
             found(1);
             found(2);
             found(3);
         },
         0},
        {"two sized, one more found",
         [&] {
             sized(0, 40'000'000);
             sized(1, 90'000'000);
             found(4);
         }},
        {"every row sized, one resized past the others, one found twice",
         [&] {
             sized(2, 10'000'000);
             sized(3, 70'000'000);
             sized(4, 5'000'000);
             sized(0, 120'000'000);
             found(2);
         },
         5},
        {"filter: safe", [&] { following.selectFilter("safe"); }, 3},
        {"a safe row shrinks below the others while filtered",
         [&] {
             sized(3, 1'000'000);
             found(5);
         }},
        {"the new row sized the same as another", [&] { sized(5, 10'000'000); }, 4},
        {"sort: name", [&] { following.selectSort("nameAZ"); }},
        {"a row ticked, another ticked and unticked in the turns between",
         [&] {
             // Changes closer together than a frame: paced, the list shows
             // the last of them a little later.
             store.setCacheSelected(items[2].id(), true);
             QCoreApplication::processEvents();
             store.setCacheSelected(items[0].id(), true);
             QCoreApplication::processEvents();
             store.setCacheSelected(items[2].id(), false);
         }},
        {"sort: oldest, the ticked row still ticked", [&] { following.selectSort("dateOldest"); }},
        {"filter: check first, sort: smallest",
         [&] {
             following.selectFilter("checkFirst");
             following.selectSort("sizeAsc");
         },
         2},
        {"a hidden row grows, a shown one is emptied",
         [&] {
             sized(2, 300'000'000);
             sized(1, 0);
         },
         1},
        {"filter: all, sort: largest",
         [&] {
             following.selectFilter("all");
             following.selectSort("sizeDesc");
         },
         5},
        {"two bursts of new folders in turns closer together than a frame",
         [&] {
             // Paced, the rows of the second come while the refresh for the
             // first waits.
             std::vector<CacheItem> rows;
             for (std::size_t i = 0; i < 2 * VorloStore::kFlushThreshold; ++i) {
                 rows.push_back(item("Burst" + std::to_string(i), SafetyLevel::safe));
             }
             for (std::size_t burst = 0; burst < 2; ++burst) {
                 const std::size_t before = store.cacheItems().size();
                 for (std::size_t i = 0; i < VorloStore::kFlushThreshold; ++i) {
                     const CacheItem& row = rows[burst * VorloStore::kFlushThreshold + i];
                     fake.general.back().push(CacheScanEvent::found(row));
                     fake.general.back().push(CacheScanEvent::sizeResolved(
                         row.standardizedPaths().front(), 1'000'000 + static_cast<std::int64_t>(i),
                         std::chrono::system_clock::now()));
                 }
                 QElapsedTimer timer;
                 timer.start();
                 while (store.cacheItems().size() == before && timer.elapsed() < 5'000) {
                     QCoreApplication::processEvents();
                 }
             }
         },
         5 + 2 * static_cast<int>(VorloStore::kFlushThreshold)},
        {"the scan's end",
         [&] {
             fake.general.back().finish();
             for (auto& stream : fake.developer) {
                 stream.finish();
             }
             for (auto& stream : fake.projects) {
                 stream.finish();
             }
         },
         5 + 2 * static_cast<int>(VorloStore::kFlushThreshold)},
    };

    TaskScope scope;
    auto scan = scope.spawn(store.scanGeneral());
    settle();
    ASSERT_FALSE(fake.general.empty());
    for (const auto& step : steps) {
        const auto before = shownRows(following.rowModel());
        const bool settingsOnly = std::string(step.name).starts_with("filter") ||
                                  std::string(step.name).starts_with("sort");
        step.act();
        if (offMainActor && settingsOnly) {
            // The old rows stay until the new order is in.
            EXPECT_EQ(shownRows(following.rowModel()), before) << step.name;
            EXPECT_TRUE(following.state().isPlacing()) << step.name;
        }
        settle();
        EXPECT_FALSE(following.state().isPlacing()) << step.name;
        AppCachesViewModel fresh(store, defaults, AppCachesState::Hooks{});
        EXPECT_EQ(shownRows(following.rowModel()), shownRows(fresh.rowModel())) << step.name;
        EXPECT_EQ(following.chips(), fresh.chips()) << step.name;
        EXPECT_EQ(following.selectAll(), fresh.selectAll()) << step.name;
        if (step.rowsShown >= 0) {
            EXPECT_EQ(following.rowModel().count(), step.rowsShown) << step.name;
        }
    }
    // The revisions of rows gone from the store are forgotten with them.
    for (const CacheItem& row : items) {
        const auto& live = store.cacheItems();
        const bool present = std::any_of(
            live.begin(), live.end(), [&](const CacheItem& item) { return item.id() == row.id(); });
        EXPECT_EQ(following.state().shownRow(row.id()) != nullptr, present) << row.appName;
    }
    const auto shown = shownRows(following.rowModel());
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& row) { return row.ends_with(" | ticked"); }),
              1);
    if (offMainActor) {
        EXPECT_GE(orders, 5);  // each new filter or sort came in from off the main actor
    }
}

INSTANTIATE_TEST_SUITE_P(AppCachesList, AppCachesListSteps,
                         ::testing::Values(Following::onTheMainActor, Following::offTheMainActor,
                                           Following::paced),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Following::onTheMainActor:
                                     return "OnTheMainActor";
                                 case Following::offTheMainActor:
                                     return "OffTheMainActor";
                                 case Following::paced:
                                     break;
                             }
                             return "Paced";
                         });

// A list of many rows builds only the rows a view reads; an action on a row
// no view has read (a click, its menu) makes the row first and acts on it.
TEST(AppCachesList, ARowNoViewHasReadIsMadeWhenActedOn) {
    ScanningStore scanning;
    VorloStore& store = *scanning.store;
    auto& fake = scanning.fake;
    AppCachesViewModel list(store, scanning.defaults, AppCachesState::Hooks{});
    TaskScope scope;
    auto scan = scope.spawn(store.scanGeneral());
    settle();
    ASSERT_FALSE(fake.general.empty());
    scanning.findSafeRows({"Mail", "Notes", "Slack"});
    const auto& rows = list.rowModel().rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_TRUE(
        std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row->isIDOnly; }));

    const QString id = rows[1]->id;
    EXPECT_FALSE(list.menuEntries(id).isEmpty());
    list.toggleRow(id);
    EXPECT_TRUE(store.scanSelection().cacheIDs.contains(id.toStdString()));
    settle();
    const auto index = list.rowModel().index(list.rowModel().indexOf(id));
    EXPECT_TRUE(list.rowModel().data(index, ScanRowListModel::IsSelectedRole).toBool());
    // A tick is read by the row's id alone.
    EXPECT_FALSE(
        list.rowModel().data(list.rowModel().index(0), ScanRowListModel::IsSelectedRole).toBool());
    EXPECT_TRUE(list.rowModel().rows()[0]->isIDOnly);
}

// A tick is read beside the row: ticking one row or every row builds no row
// anew and moves none; the views are told to read the ticks again, and a row
// built before a tick toggles from the tick it reads.
TEST(AppCachesList, TicksChangeNoRowAndAreReadBesideIt) {
    ScanningStore scanning;
    VorloStore& store = *scanning.store;
    AppCachesViewModel list(store, scanning.defaults, AppCachesState::Hooks{});
    TaskScope scope;
    auto scan = scope.spawn(store.scanGeneral());
    settle();
    ASSERT_FALSE(scanning.fake.general.empty());
    scanning.findSafeRows({"Mail", "Notes", "Slack"});
    const ScanRowListModel& model = list.rowModel();
    const auto before = shownRows(model);
    ASSERT_EQ(before.size(), 3U);
    const auto built = model.rows();
    ASSERT_FALSE(built[0]->isIDOnly);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    list.toggleSelectAll();
    settle();
    EXPECT_EQ(store.scanSelection().cacheIDs.size(), 3U);
    EXPECT_EQ(model.rows(), built) << "no row built anew";
    ASSERT_FALSE(changed.isEmpty());
    for (const auto& signal : changed) {
        EXPECT_EQ(signal[0].value<QModelIndex>().row(), 0);
        EXPECT_EQ(signal[1].value<QModelIndex>().row(), 2);
        EXPECT_EQ(signal[2].value<QList<int>>(), QList<int>{ScanRowListModel::IsSelectedRole});
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(shownRows(model)[i], before[i] + " | ticked");
    }

    // The row's state was made before the tick: its toggle unticks.
    const QString id = model.rows()[1]->id;
    list.toggleRow(id);
    settle();
    EXPECT_FALSE(store.scanSelection().cacheIDs.contains(id.toStdString()));
    EXPECT_EQ(shownRows(model)[1], before[1]);
    EXPECT_EQ(model.rows(), built);
}
