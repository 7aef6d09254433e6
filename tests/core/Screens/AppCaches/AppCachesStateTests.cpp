#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Screens/AppCaches/AppCachesState.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/ChangedCacheRows.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::ScreensStoreFixture;

CacheItem row(const std::string& name, SafetyLevel level, std::int64_t size, int ageDays = 0,
              const std::string& appName = {}) {
    SafetyInfo info;
    info.level = level;
    const auto date = std::chrono::system_clock::time_point(1'800'000'000s) - 24h * ageDays;
    return CacheItem(std::nullopt, CacheLocation{"/h/Library/Caches/" + name, size, date, name},
                     appName.empty() ? name : appName, false, info,
                     ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
}

// The rows as the store holds them: a row unchanged since `before` keeps its
// place there, a new or changed one gets a place of its own.
CacheRowList heldAsTheStoreHoldsThem(const std::vector<CacheItem>& rows,
                                     const CacheRowList& before) {
    std::unordered_map<std::string, CacheRowList::Handle> held;
    for (const auto& handle : before.handles()) {
        held.emplace(handle->id(), handle);
    }
    CacheRowList::Handles handles;
    for (const auto& row : rows) {
        const auto found = held.find(row.id());
        handles.push_back(found != held.end() && *found->second == row
                              ? found->second
                              : std::make_shared<const CacheItem>(row));
    }
    return CacheRowList(std::move(handles));
}

// The actor results worked out off the main actor come back to, while it lives.
struct InstalledActor {
    MainActor* previous = MainActor::isOnMainThread() ? &MainActor::shared() : nullptr;
    explicit InstalledActor(MainActor& actor) { MainActor::setShared(&actor); }
    ~InstalledActor() { MainActor::setShared(previous); }
    InstalledActor(const InstalledActor&) = delete;
    InstalledActor& operator=(const InstalledActor&) = delete;
};

std::vector<std::string> idsOf(const AppCachesListPlan& plan) {
    std::vector<std::string> ids;
    for (const auto& entry : plan.sortedEntries) {
        ids.push_back(*entry.id);
    }
    return ids;
}

// A list that takes each plan by the changes it tells, when it tells them
// from the plan the list shows, as a view's rows do.
class ListByChanges {
  public:
    // Whether `plan` came to the list by its changes.
    bool take(const AppCachesListPlan& plan) {
        if (plan.written == written_) {
            return false;  // not written again
        }
        const bool byChanges = plan.changes && plan.changes->from == written_;
        if (byChanges) {
            std::vector<std::string> next;
            auto removed = plan.changes->removed.begin();
            for (std::size_t i = 0; i < ids_.size(); ++i) {
                if (removed != plan.changes->removed.end() && *removed == i) {
                    ++removed;
                } else {
                    next.push_back(ids_[i]);
                }
            }
            EXPECT_EQ(removed, plan.changes->removed.end());
            for (const std::size_t place : plan.changes->inserted) {
                EXPECT_LE(place, next.size());
                next.insert(
                    next.begin() + static_cast<std::ptrdiff_t>(std::min(place, next.size())),
                    *plan.sortedEntries[std::min(place, plan.sortedEntries.size() - 1)].id);
            }
            ids_ = std::move(next);
        } else {
            ids_ = idsOf(plan);
        }
        written_ = plan.written;
        return byChanges;
    }
    const std::vector<std::string>& ids() const { return ids_; }

  private:
    std::uint64_t written_ = 0;
    std::vector<std::string> ids_;
};

std::vector<std::string> order(const AppCachesListPlan& plan, const std::vector<CacheItem>& live,
                               const std::vector<CacheItem>& saved = {}) {
    std::vector<std::string> names;
    for (const auto& entry : plan.sortedEntries) {
        const auto& item = entry.isFromLastScan ? saved[entry.index] : live[entry.index];
        names.push_back((entry.isFromLastScan ? "~" : "") + item.appName);
    }
    return names;
}

TEST(AppCachesListPlan, FilterAndSortWithChipCountsUnknownRowsNeverCount) {
    const std::vector<CacheItem> live = {
        row("b", SafetyLevel::safe, 30, 5, "beta"),
        row("a", SafetyLevel::medium, 30, 1, "Alpha"),
        row("u", SafetyLevel::unknown, 99, 0, "u"),
        row("c", SafetyLevel::safe, 10, 9, "charlie"),
    };
    struct Case {
        SafetyFilter filter;
        SortOption sort;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        // Equal sizes go by id (the folder).
        {SafetyFilter::all, SortOption::sizeDesc, {"Alpha", "beta", "charlie"}},
        {SafetyFilter::all, SortOption::sizeAsc, {"charlie", "Alpha", "beta"}},
        {SafetyFilter::all, SortOption::dateNewest, {"Alpha", "beta", "charlie"}},
        {SafetyFilter::all, SortOption::dateOldest, {"charlie", "beta", "Alpha"}},
        {SafetyFilter::all, SortOption::nameAZ, {"Alpha", "beta", "charlie"}},
        {SafetyFilter::safe, SortOption::sizeDesc, {"beta", "charlie"}},
        {SafetyFilter::checkFirst, SortOption::sizeDesc, {"Alpha"}},
    };
    for (const auto& c : cases) {
        const auto plan = AppCachesListPlan::make(live, {}, c.filter, c.sort);
        EXPECT_EQ(order(plan, live), c.names) << rawValue(c.filter) << " " << rawValue(c.sort);
        EXPECT_EQ(plan.chipCounts, (std::map<SafetyFilter, int>{{SafetyFilter::all, 3},
                                                                {SafetyFilter::safe, 2},
                                                                {SafetyFilter::checkFirst, 1}}));
    }
}

TEST(AppCachesListPlan, LastScanRowsFollowLiveOnesAndNeverDuplicateThem) {
    const std::vector<CacheItem> live = {row("a", SafetyLevel::safe, 10)};
    const std::vector<CacheItem> saved = {row("a", SafetyLevel::safe, 99),
                                          row("old", SafetyLevel::safe, 10),
                                          row("oldMedium", SafetyLevel::medium, 50)};
    const auto plan =
        AppCachesListPlan::make(live, saved, SafetyFilter::safe, SortOption::sizeDesc);
    // Equal sizes keep live rows before restored ones.
    EXPECT_EQ(order(plan, live, saved), (std::vector<std::string>{"a", "~old"}));
    EXPECT_EQ(plan.sortedVisibleIndices, (std::vector<std::size_t>{0}));
    EXPECT_EQ(plan.chipCounts.at(SafetyFilter::all), 3);
    EXPECT_EQ(plan.chipCounts.at(SafetyFilter::checkFirst), 1);
}

TEST(AppCachesListPlan, RowsTakenByASafeCleanupLeaveTheListButStillCount) {
    const std::vector<CacheItem> live = {row("a", SafetyLevel::safe, 10),
                                         row("b", SafetyLevel::safe, 20)};
    const std::string gone = live[1].standardizedPaths()[0];
    const auto plan = AppCachesListPlan::make(
        live, {}, SafetyFilter::safe, SortOption::sizeDesc,
        [&](const std::vector<std::string>& paths) { return paths[0] == gone; });
    EXPECT_EQ(order(plan, live), (std::vector<std::string>{"a"}));
    EXPECT_EQ(plan.chipCounts.at(SafetyFilter::safe), 2);
}

// A list followed step by step is the list planned fresh over the same rows,
// on generated steps: rows found, resized, re-rated, emptied away, reordered
// by the store, taken by a running cleanup, saved rows coming, going and
// shadowed by live ones, and filter and sort changes between them (alone, a
// step reorders the rows seen last without visiting them). Sizes and dates
// come from small sets, so equal keys are common. Run on the main actor, and
// with lists of 12 rows or more filtered and sorted off it: there some steps
// go on before the new order is in, so orders asked for rows or settings that
// changed since come in late (and must be dropped), and lists cross the
// threshold both ways while an order is under way. A second list is told
// which live rows each step changed (except when a cleanup takes rows) and
// must ask only for those and the saved rows.
class AppCachesListFollowerSteps : public ::testing::TestWithParam<bool> {};

TEST_P(AppCachesListFollowerSteps, EveryStepGivesTheListAFreshPlanGives) {
    const bool offMainActor = GetParam();
    ManualMainActor actor;
    const InstalledActor installed(actor);
    std::mt19937 random(61);
    auto pick = [&](int count) { return static_cast<int>(random() % count); };
    const SafetyLevel levels[] = {SafetyLevel::safe, SafetyLevel::medium, SafetyLevel::unknown};
    auto made = [&](int name) {
        return row("r" + std::to_string(name), levels[pick(3)], 10 * pick(4), pick(3),
                   "n" + std::to_string(pick(5)));
    };
    std::vector<CacheItem> live;
    std::vector<CacheItem> saved;
    std::set<std::string> taken;  // paths a running cleanup has removed
    SafetyFilter filter = SafetyFilter::all;
    SortOption sort = SortOption::sizeDesc;
    const auto revision = [](const CacheItem& item, bool isFromLastScan,
                             const CacheRowList::Handle*) {
        return std::hash<CacheItem>()(item) * 2 + (isFromLastScan ? 1 : 0);
    };
    const auto isTaken = [&](const std::vector<std::string>& paths) {
        return taken.contains(paths[0]);
    };
    AppCachesListFollower follower;
    AppCachesListPlan followed;
    int orders = 0;
    if (offMainActor) {
        follower.backgroundRows = 12;
        follower.onPlaced = [&] {
            ++orders;
            follower.reorder(filter, sort, followed);
        };
    }
    // Followed as a view follows the store: by the rows it names as changed,
    // over rows each kept in one place while unchanged.
    AppCachesListFollower byChanges;
    AppCachesListPlan followedByChanges;
    CacheRowList held;
    // A view finds each row's built row by the revision its entry names.
    const auto expectCurrentRevisions = [&](const AppCachesListPlan& plan, int step) {
        for (const auto& entry : plan.sortedEntries) {
            const auto& item = entry.isFromLastScan ? saved[entry.index] : live[entry.index];
            ASSERT_EQ(entry.revision, revision(item, entry.isFromLastScan, nullptr))
                << "step " << step << ", " << *entry.id;
        }
    };
    // Both lists as a view takes them, by their changes where it can.
    ListByChanges shown;
    ListByChanges shownByChanges;
    int takenByChanges = 0;
    const auto expectTaken = [&](ListByChanges& list, const AppCachesListPlan& plan, int step) {
        takenByChanges += list.take(plan) ? 1 : 0;
        ASSERT_EQ(list.ids(), idsOf(plan)) << "step " << step;
    };
    int asked = 0;
    int unmoved = 0;
    const auto countedRevision = [&](const CacheItem& item, bool isFromLastScan,
                                     const CacheRowList::Handle* shared) {
        ++asked;
        // A live row comes with its own handle, for the list to keep rather
        // than a copy; a saved row with none.
        EXPECT_EQ(shared != nullptr && shared->get() == &item, !isFromLastScan);
        return revision(item, isFromLastScan, shared);
    };
    for (int step = 0; step < 400; ++step) {
        const auto before = live;
        const auto takenBefore = taken;
        const auto sortBefore = sort;
        const auto filterBefore = filter;
        bool rowsChanged = false;
        for (int change = pick(4); change >= 0; --change) {
            const std::size_t at =
                live.empty() ? 0 : static_cast<std::size_t>(pick(static_cast<int>(live.size())));
            const int kind = pick(9);
            rowsChanged = rowsChanged || kind < 7;
            switch (kind) {
                case 0:
                case 1:
                    live.push_back(made(pick(40)));
                    break;
                case 2:  // resized or re-rated, kept in place
                    if (!live.empty()) {
                        const std::string& path = live[at].path();
                        live[at] = made(std::stoi(path.substr(path.rfind("/r") + 2)));
                    }
                    break;
                case 3:
                    if (!live.empty()) {
                        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
                    }
                    break;
                case 4:
                    std::shuffle(live.begin(), live.end(), random);
                    break;
                case 5:
                    if (pick(2) == 0 || saved.empty()) {
                        saved.push_back(made(pick(40)));
                    } else {
                        saved.erase(saved.begin() + pick(static_cast<int>(saved.size())));
                    }
                    break;
                case 6:
                    if (!live.empty()) {
                        taken.insert(live[at].standardizedPaths()[0]);
                    } else {
                        taken.clear();
                    }
                    break;
                case 7:
                    filter = allSafetyFilters[static_cast<std::size_t>(pick(3))];
                    break;
                default:
                    sort = allSortOptions[static_cast<std::size_t>(pick(5))];
                    break;
            }
        }
        // The store never holds one folder twice.
        std::set<std::string> ids;
        std::erase_if(live, [&](const CacheItem& item) { return !ids.insert(item.id()).second; });
        ids.clear();
        std::erase_if(saved, [&](const CacheItem& item) { return !ids.insert(item.id()).second; });

        if (rowsChanged || !follower.hasFollowed()) {
            follower.follow({live, saved, filter, sort, isTaken}, revision, followed);
        } else {
            follower.reorder(filter, sort, followed);
        }
        const auto fresh = AppCachesListPlan::make(live, saved, filter, sort, isTaken);

        // What the store would name: live rows that came, changed or left.
        const auto changed = testing::changedCacheRowIDs(before, live);
        const bool named = taken == takenBefore;
        const auto expectFresh = [&](int step) {
            ASSERT_EQ(followedByChanges.sortedEntries, fresh.sortedEntries) << "step " << step;
            ASSERT_EQ(followedByChanges.sortedVisibleIndices, fresh.sortedVisibleIndices)
                << "step " << step;
            ASSERT_EQ(followedByChanges.chipCounts, fresh.chipCounts) << "step " << step;
            expectCurrentRevisions(followedByChanges, step);
            expectTaken(shownByChanges, followedByChanges, step);
        };
        asked = 0;
        held = heldAsTheStoreHoldsThem(live, held);
        byChanges.follow(
            {held, saved, filter, sort, isTaken, named ? &changed : nullptr, live == before},
            countedRevision, followedByChanges);
        expectFresh(step);
        if (named && sort == sortBefore && filter == filterBefore) {
            ASSERT_LE(asked, static_cast<int>(changed.size() + saved.size())) << "step " << step;
        }
        // A refresh with nothing new visits no row, unless a saved row may
        // have moved or nothing is named.
        asked = 0;
        const std::unordered_set<std::string> none;
        const bool moved =
            byChanges.follow({held, saved, filter, sort, isTaken, named ? &none : nullptr, true},
                             countedRevision, followedByChanges);
        expectFresh(step);
        ASSERT_EQ(moved, !named || !saved.empty()) << "step " << step;
        if (!moved) {
            ASSERT_EQ(asked, 0) << "step " << step;
            ++unmoved;
        }

        if (offMainActor && pick(3) == 0) {
            continue;  // the next step comes before the order
        }
        while (follower.isPlacing()) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        actor.runUntilIdle();
        ASSERT_EQ(followed.sortedEntries, fresh.sortedEntries) << "step " << step;
        ASSERT_EQ(followed.sortedVisibleIndices, fresh.sortedVisibleIndices) << "step " << step;
        ASSERT_EQ(followed.chipCounts, fresh.chipCounts) << "step " << step;
        expectCurrentRevisions(followed, step);
        expectTaken(shown, followed, step);
    }
    // Most plans came by their changes (a new filter or sort places anew).
    EXPECT_GT(takenByChanges, 600);
    if (offMainActor) {
        EXPECT_GT(orders, 20);  // orders did come in from off the main actor
    }
    EXPECT_GT(unmoved, 5);  // refreshes with nothing new did skip every row
}

INSTANTIATE_TEST_SUITE_P(AppCachesListFollower, AppCachesListFollowerSteps,
                         ::testing::Values(false, true), [](const auto& info) {
                             return info.param ? "OffTheMainActor" : "OnTheMainActor";
                         });

// An order worked out off the main actor is taken only while it is the
// latest asked for and neither the rows nor the settings changed since; the
// list shows its old rows until then, and a dropped order is never taken.
TEST(AppCachesListFollower, AnOrderWorkedOutOffTheMainActorIsTakenOnlyWhileItStillHolds) {
    const std::vector<CacheItem> four = {row("a", SafetyLevel::safe, 40, 0, "Delta"),
                                         row("b", SafetyLevel::safe, 30, 1, "Alpha"),
                                         row("c", SafetyLevel::medium, 20, 2, "Charlie"),
                                         row("d", SafetyLevel::safe, 10, 3, "Bravo")};
    std::vector<CacheItem> resized = four;
    resized[3] = row("d", SafetyLevel::safe, 50, 3, "Bravo");
    const std::vector<CacheItem> two(four.begin(), four.begin() + 2);
    const std::vector<CacheItem> none;
    const auto revision = [](const CacheItem& item, bool, const CacheRowList::Handle*) {
        return std::hash<CacheItem>()(item);
    };
    struct Case {
        const char* name;
        // Between asking for the name order and the order coming in.
        std::function<void(AppCachesListFollower&, AppCachesListPlan&)> meanwhile;
        const std::vector<CacheItem>& rows;
        SortOption sort;
        int ordersTaken;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&, auto&) {}, four, SortOption::nameAZ, 1},
        {"a second sort asked for",
         [](auto& follower, auto& plan) {
             follower.reorder(SafetyFilter::all, SortOption::dateOldest, plan);
         },
         four, SortOption::dateOldest, 1},
        {"the sort set back",
         [](auto& follower, auto& plan) {
             follower.reorder(SafetyFilter::all, SortOption::sizeDesc, plan);
         },
         four, SortOption::sizeDesc, 0},
        {"a row resized: asked again",
         [&](auto& follower, auto& plan) {
             follower.follow({resized, none, SafetyFilter::all, SortOption::nameAZ}, revision,
                             plan);
         },
         resized, SortOption::nameAZ, 1},
        {"rows gone below the length sorted off the main actor",
         [&](auto& follower, auto& plan) {
             follower.follow({two, none, SafetyFilter::all, SortOption::nameAZ}, revision, plan);
         },
         two, SortOption::nameAZ, 0},
    };
    for (const auto& test : cases) {
        ManualMainActor actor;
        const InstalledActor installed(actor);
        AppCachesListFollower follower;
        AppCachesListPlan plan;
        int orders = 0;
        follower.backgroundRows = 3;
        follower.onPlaced = [&] { ++orders; };
        follower.follow({four, none, SafetyFilter::all, SortOption::sizeDesc}, revision, plan);
        const auto bySize = plan.sortedEntries;
        follower.reorder(SafetyFilter::all, SortOption::nameAZ, plan);
        EXPECT_TRUE(follower.isPlacing()) << test.name;
        EXPECT_EQ(plan.sortedEntries, bySize) << test.name;
        test.meanwhile(follower, plan);
        while (follower.isPlacing()) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        actor.runUntilIdle();
        EXPECT_EQ(orders, test.ordersTaken) << test.name;
        if (orders > 0) {
            follower.reorder(SafetyFilter::all, test.sort, plan);  // as the view's refresh does
        }
        EXPECT_EQ(
            plan.sortedEntries,
            AppCachesListPlan::make(test.rows, none, SafetyFilter::all, test.sort).sortedEntries)
            << test.name;
    }
}

TEST(AppCachesContent, PlaceholdersFollowRowsFilterAndLoading) {
    using C = AppCachesContent;
    EXPECT_EQ(AppCachesState::content(false, true, true), C::scanningPlaceholder);
    EXPECT_EQ(AppCachesState::content(false, true, false), C::emptyState);
    EXPECT_EQ(AppCachesState::content(true, false, true), C::results);
    EXPECT_EQ(AppCachesState::content(true, true, true), C::scanningPlaceholder);
    EXPECT_EQ(AppCachesState::content(true, true, false), C::emptyFilterState);
    EXPECT_EQ(AppCachesState::emptyStateTexts(VorloStore::ScanPhase::completed).first,
              "Your Mac is looking clean.");
    EXPECT_EQ(AppCachesState::emptyStateTexts(VorloStore::ScanPhase::idle).first,
              "No Caches Found");
}

class AppCachesStateTest : public ScreensStoreFixture {};

TEST_F(AppCachesStateTest, StoredFilterAndSortReadBackWithTheirDefaults) {
    makeStore();
    AppCachesState state(*store, *defaults);
    EXPECT_EQ(state.currentFilter(), SafetyFilter::safe);
    EXPECT_EQ(state.currentSort(), SortOption::sizeDesc);
    defaults->setString("filter.appCaches", "Safe");
    defaults->setString("sort.appCaches", "bogus");
    EXPECT_EQ(state.currentFilter(), SafetyFilter::all);
    EXPECT_EQ(state.currentSort(), SortOption::sizeDesc);

    int visitsEnded = 0;
    AppCachesState withHook(*store, *defaults, {.endSafetyFilterVisit = [&] { ++visitsEnded; }});
    withHook.setFilter(SafetyFilter::checkFirst);
    withHook.setSort(SortOption::nameAZ);
    EXPECT_EQ(defaults->stringForKey("filter.appCaches"), "checkFirst");
    EXPECT_EQ(defaults->stringForKey("sort.appCaches"), "nameAZ");
    EXPECT_EQ(visitsEnded, 1);
}

// A refresh after a flush asks only for the rows the flush changed; once
// something else a row shows moves (a tick), it asks for every row again.
TEST_F(AppCachesStateTest, AFollowedPlanAsksOnlyForTheRowsAFlushChanged) {
    makeStore();
    defaults->setString("filter.appCaches", "all");
    AppCachesState state(*store, *defaults);
    auto scan = start(store->scanGeneral());
    std::vector<CacheItem> rows;
    for (const char* name : {"Library/Caches/a", "Library/Caches/b", "Library/Caches/c"}) {
        root.writeFile(std::string("home/") + name + "/data", "x");
        rows.push_back(cacheRow(name));
    }
    auto flush = [&](const std::vector<std::pair<std::size_t, std::int64_t>>& sizes) {
        for (const auto& [index, bytes] : sizes) {
            fake.general.back().push(
                CacheScanEvent::sizeResolved(rows[index].standardizedPaths().front(), bytes, {}));
        }
        actor.runUntilIdle();
        advance(std::chrono::milliseconds(500));
        actor.runUntilIdle();
    };
    for (const auto& row : rows) {
        fake.general.back().push(CacheScanEvent::found(row));
    }
    flush({{0, 100}, {1, 200}, {2, 300}});
    std::vector<std::string> asked;
    const auto revision = [&](const CacheItem& item, bool, const CacheRowList::Handle*) {
        asked.push_back(item.id());
        return std::hash<CacheItem>()(item);
    };
    auto follow = [&] {
        asked.clear();
        const auto& followed = state.followedPlan(revision);
        EXPECT_EQ(followed.sortedEntries, state.plan().sortedEntries);
        return asked.size();
    };
    EXPECT_EQ(follow(), 3u);

    flush({{0, 400}});
    EXPECT_EQ(follow(), 1u);
    EXPECT_EQ(asked, std::vector<std::string>{rows[0].id()});
    EXPECT_EQ(follow(), 0u) << "nothing changed";

    // A tick is read beside the row: it changes no row.
    store->setCacheSelected(rows[1].id(), true);
    flush({{2, 50}});
    EXPECT_EQ(follow(), 1u) << "the flush's change only";
    EXPECT_EQ(asked, std::vector<std::string>{rows[2].id()});
    EXPECT_FALSE(state.followedRowsAsBefore());
    store->setCacheSelected(rows[1].id(), false);
    store->setCacheSelected(rows[0].id(), true);
    EXPECT_EQ(follow(), 0u) << "one row unticked, another ticked";
    EXPECT_TRUE(state.followedRowsAsBefore());
    EXPECT_EQ(store->cacheItems().size(), 3u);
    fake.general.back().finish();
    actor.runUntilIdle();
}

TEST_F(AppCachesStateTest, SelectAllPicksSafeRowsFirstThenOffersCheckFirstOnes) {
    fillCaches({{"Library/Caches/com.example.Safe", SafetyLevel::safe, 3000},
                {"Library/Caches/com.example.Medium", SafetyLevel::medium, 2000},
                {"Library/Caches/com.example.Safe2", SafetyLevel::safe, 1000}});
    ASSERT_EQ(store->cacheItems().size(), 3u);
    defaults->setString("filter.appCaches", "all");
    AppCachesState state(*store, *defaults);

    auto model = state.selectAll(state.plan());
    EXPECT_EQ(model.title(), "Select All Safe");
    EXPECT_FALSE(model.checkFirstLink());
    state.applySelectAll(model.toggled());
    EXPECT_EQ(store->scanSelection().cacheIDs,
              (std::set<std::string>{idOf("Library/Caches/com.example.Safe"),
                                     idOf("Library/Caches/com.example.Safe2")}));

    model = state.selectAll(state.plan());
    EXPECT_EQ(model.state(), SelectAllTriState::mixed);
    const auto link = model.checkFirstLink();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->title, "Also select 1 Check First items (2 KB)");
    state.applySelectAll(link->change);
    EXPECT_EQ(store->scanSelection().cacheIDs.size(), 3u);

    // A click on the full box clears everything.
    state.applySelectAll(state.selectAll(state.plan()).toggled());
    EXPECT_TRUE(store->scanSelection().cacheIDs.empty());
}

TEST_F(AppCachesStateTest, LiveRowsToggleAndExcludeThroughTheStoreAndTheExclusionPersists) {
    fillCaches({{"Library/Caches/com.example.App", SafetyLevel::safe, 4096},
                {"Library/Caches/com.example.Other", SafetyLevel::safe, 10}});
    AppCachesState state(*store, *defaults);
    // A row as a list makes it: from what it shows at its revision.
    const auto liveRow = [&](const CacheItem& item) {
        state.listRow(item, false);
        return state.rowState(*state.shownRow(item.id()));
    };
    const auto& item = store->cacheItems()[0];
    ASSERT_EQ(item.path(), at("Library/Caches/com.example.App"));
    auto live = liveRow(item);
    EXPECT_EQ(live.formattedSize, "4 KB");
    EXPECT_FALSE(live.isFromLastScan);
    live.click();
    EXPECT_TRUE(store->scanSelection().cacheIDs.contains(item.id()));
    EXPECT_TRUE(liveRow(store->cacheItems()[0]).isSelected);
    // A row is kept across ticks: the same row's click reads the tick.
    live.click();
    EXPECT_FALSE(store->scanSelection().cacheIDs.contains(item.id()));
    live.click();

    const std::string excludedPath = item.path();
    liveRow(store->cacheItems()[0]).onExcludeFromScans();
    actor.runUntilIdle();
    ASSERT_EQ(store->cacheItems().size(), 1u);
    EXPECT_EQ(store->cacheItems()[0].path(), at("Library/Caches/com.example.Other"));
    EXPECT_TRUE(store->scanSelection().cacheIDs.empty());
    ExcludedPathsStore::resetForTesting();
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(excludedPath));

    auto restored = AppCachesState::lastScanRow(store->cacheItems()[0]);
    EXPECT_TRUE(restored.isFromLastScan);
    EXPECT_FALSE(restored.onExcludeFromScans);
    EXPECT_TRUE(restored.revealLocations);
}

TEST_F(AppCachesStateTest, SecureRemovalCaptionOnlyForInstallDataWhileTheHelperIsOff) {
    auto installData = row("macOS Install Data", SafetyLevel::safe, 10);
    EXPECT_EQ(AppCachesState::secureRemovalCaption(installData, false), "Needs secure removal");
    EXPECT_EQ(AppCachesState::secureRemovalCaption(installData, true), std::nullopt);
    EXPECT_EQ(AppCachesState::secureRemovalCaption(row("Other", SafetyLevel::safe, 1), false),
              std::nullopt);
}

TEST_F(AppCachesStateTest, ARowsRevisionMovesWithEverythingTheRowShows) {
    fillCaches({{"Library/Caches/com.example.App", SafetyLevel::safe, 4096}});
    bool helperOn = false;
    AppCachesState::Hooks hooks;
    hooks.helperIsEnabled = [&] { return helperOn; };
    AppCachesState state(*store, *defaults, hooks);

    // The caption of an installer leftover reads the helper's state.
    const auto installData = row("macOS Install Data", SafetyLevel::safe, 10);
    const ListRow helperOff = state.listRow(installData, false);
    EXPECT_EQ(state.listRow(installData, false), helperOff);
    helperOn = true;
    EXPECT_NE(state.listRow(installData, false).revision, helperOff.revision);
    EXPECT_EQ(state.rowState(*state.shownRow(installData.id())).detailCaption, std::nullopt);

    // The tick is read beside the row: it moves no revision, and a row made
    // at any revision shows the tick it reads then.
    const auto& live = store->cacheItems()[0];
    const ListRow unticked = state.listRow(live, false);
    EXPECT_FALSE(state.isTicked(live.id()));
    store->setCacheSelected(live.id(), true);
    EXPECT_EQ(state.listRow(store->cacheItems()[0], false), unticked);
    EXPECT_TRUE(state.isTicked(live.id()));
    EXPECT_TRUE(state.rowState(*state.shownRow(live.id())).isSelected);

    // A restored row shows none of the live state, its tick included.
    const ListRow restored = state.listRow(installData, true);
    helperOn = false;
    EXPECT_EQ(state.listRow(installData, true), restored);
    state.listRow(store->cacheItems()[0], true);
    EXPECT_TRUE(store->scanSelection().cacheIDs.contains(live.id()));
    EXPECT_FALSE(state.isTicked(live.id()));
}

TEST_F(AppCachesStateTest, ALiveRowKeepsTheStoresOwnRowAndIsComparedByWhatItHolds) {
    fillCaches({{"Library/Caches/com.example.App", SafetyLevel::safe, 4096}});
    AppCachesState state(*store, *defaults);
    const CacheRowList::Handle handle = store->cacheItems().handles()[0];
    const std::string id = handle->id();

    const ListRow first = state.listRow(*handle, false, &handle);
    EXPECT_EQ(state.shownRow(id)->item, handle);
    // The same row in a place of its own keeps the revision and the kept row.
    const CacheItem copy = *handle;
    EXPECT_EQ(state.listRow(copy, false), first);
    EXPECT_EQ(state.shownRow(id)->item, handle);

    // A changed row moves it and is kept as it now is.
    auto locations = copy.locations();
    locations[0].sizeBytes += 1;
    const CacheItem resized = copy.withLocations(locations);
    EXPECT_NE(state.listRow(resized, false).revision, first.revision);
    EXPECT_EQ(*state.shownRow(id)->item, resized);
    EXPECT_EQ(state.shownRow(id)->item->sizeBytes(), handle->sizeBytes() + 1);
}

TEST_F(AppCachesStateTest, TheCleaningOverlayStaysAwayFromOtherProgressAndEmptyLists) {
    fillCaches({{"Library/Caches/com.example.App", SafetyLevel::safe, 10}});
    bool deleting = true, interactive = false, manual = false;
    AppCachesState state(*store, *defaults,
                         {.isDeleting = [&] { return deleting; },
                          .isInteractiveSafeCleanupInProgress = [&] { return interactive; },
                          .hasManualDeletionSession = [&] { return manual; }});
    EXPECT_TRUE(state.showsCleaningOverlay(state.plan()));
    EXPECT_FALSE(state.showsCleaningOverlay(AppCachesListPlan{}));
    manual = true;
    EXPECT_FALSE(state.showsCleaningOverlay(state.plan()));
    manual = false;
    interactive = true;
    EXPECT_FALSE(state.showsCleaningOverlay(state.plan()));
    interactive = false;
    deleting = false;
    EXPECT_FALSE(state.showsCleaningOverlay(state.plan()));
}

}  // namespace
}  // namespace vorlo
