#include <gtest/gtest.h>

#include <deque>

#include "core/StorageOverview/LocalSnapshotStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
constexpr std::int64_t MiB = 1024 * 1024;

LocalSnapshot snap(const std::string& stamp, int hour, bool backup = false) {
    return {"com.apple.TimeMachine." + stamp + (backup ? ".backup" : ".local"), stamp,
            std::chrono::system_clock::time_point{} + std::chrono::hours(hour)};
}

// Tool runs held off the main actor until the test lets them run; the list
// each read answers and the free space each reading gives are set by the test.
class LocalSnapshotStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LocalSnapshotStore::Effects effects;
        effects.read = [this] {
            ++reads;
            auto answer = answers.empty() ? listing : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return answer;
        };
        effects.deleteStamps = [this](const std::vector<std::string>& stamps) {
            deleted.push_back(stamps);
        };
        effects.availableBytes = [this]() -> std::optional<std::int64_t> {
            if (available.empty()) {
                return std::nullopt;
            }
            auto value = available.front();
            if (available.size() > 1) {
                available.pop_front();
            }
            return value;
        };
        effects.settleInterval = VavezDuration::seconds(0);
        effects.mainActor = &actor;
        effects.offMain = [this](std::function<void()> work) {
            offMain.push_back(std::move(work));
        };
        store = std::make_unique<LocalSnapshotStore>(std::move(effects));
    }
    // Runs every held tool run and the main actor until nothing is left.
    void drain() {
        actor.runUntilIdle();
        while (!offMain.empty()) {
            auto work = std::move(offMain.front());
            offMain.pop_front();
            work();
            actor.runUntilIdle();
        }
    }

    ManualMainActor actor;
    std::deque<std::function<void()>> offMain;
    std::optional<LocalSnapshots> listing;
    std::deque<std::optional<LocalSnapshots>> answers;
    std::vector<std::vector<std::string>> deleted;
    std::deque<std::int64_t> available;
    int reads = 0;
    std::unique_ptr<LocalSnapshotStore> store;
};

TEST(LocalSnapshotStoreWithoutTool, ReadsNothingAndSaysItIsUnavailable) {
    ManualMainActor actor;
    int reads = 0;
    bool toolThere = false;
    LocalSnapshotStore::Effects effects;
    effects.toolExists = [&] { return toolThere; };
    effects.read = [&] {
        ++reads;
        return std::optional(LocalSnapshots(std::vector<LocalSnapshot>{}));
    };
    effects.mainActor = &actor;
    effects.offMain = [](std::function<void()> work) { work(); };
    LocalSnapshotStore store(std::move(effects));
    bool done = false;
    store.refresh([&] { done = true; });
    actor.runUntilIdle();
    EXPECT_FALSE(store.isAvailable());
    EXPECT_TRUE(done);
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(store.snapshots().has_value());

    toolThere = true;  // installed while the app runs
    store.refresh();
    actor.runUntilIdle();
    EXPECT_TRUE(store.isAvailable());
    EXPECT_EQ(reads, 1);
}

TEST_F(LocalSnapshotStoreTest, OnlyTheNewestReadStartedPublishes) {
    EXPECT_FALSE(store->hasTriedReading());
    store->refresh();
    store->refresh();
    ASSERT_EQ(offMain.size(), 2u);
    listing = LocalSnapshots({snap("2024-01-01-010000", 1)});
    // The later read answers first, then the earlier one with another list.
    auto first = std::move(offMain.front());
    offMain.pop_front();
    offMain.front()();
    offMain.pop_front();
    actor.runUntilIdle();
    listing = LocalSnapshots(std::vector<LocalSnapshot>{});
    first();
    actor.runUntilIdle();
    EXPECT_TRUE(store->hasTriedReading());
    ASSERT_TRUE(store->snapshots());
    EXPECT_EQ(store->snapshots()->count(), 1u);
    // A failed read keeps the list.
    listing.reset();
    store->refresh();
    drain();
    EXPECT_EQ(store->snapshots()->count(), 1u);
}

// Observers are told while their subscription lives: one ended by an earlier
// observer during the same notice is not called, and a subscription that
// outlives the store ends harmlessly.
TEST_F(LocalSnapshotStoreTest, DroppingTheSubscriptionEndsTheObservation) {
    int first = 0;
    int second = 0;
    Subscription secondToken;
    Subscription firstToken = store->subscribe([&] {
        ++first;
        secondToken.reset();
    });
    secondToken = store->subscribe([&] { ++second; });
    listing = LocalSnapshots({snap("2024-01-01-010000", 1)});
    store->refresh();
    drain();
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);
    firstToken.reset();
    const int told = first;
    store->refresh();
    drain();
    EXPECT_EQ(first, told);
    Subscription outliving = store->subscribe([] {});
    store.reset();
    outliving.reset();
}

TEST_F(LocalSnapshotStoreTest, RemovesWhatIsStillListedAndNotKeptAndJudgesIt) {
    const auto a = snap("2024-01-01-010000", 1);
    const auto b = snap("2024-01-01-020000", 2);
    const auto c = snap("2024-01-01-030000", 3);
    const auto newest = snap("2024-01-01-040000", 4);
    listing = LocalSnapshots({a, b, newest});  // c vanished since it was shown
    store->refresh();
    drain();
    answers = {LocalSnapshots({a, b, newest}), LocalSnapshots({newest})};
    available = {100 * MiB, 3000 * MiB};
    store->remove({a, b, c, newest});
    EXPECT_TRUE(store->isRemoving());
    store->remove({a});  // a second removal while one runs does nothing
    drain();
    EXPECT_FALSE(store->isRemoving());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], (std::vector<std::string>{a.stamp, b.stamp}));
    ASSERT_TRUE(store->currentRemovalOutcome());
    EXPECT_EQ(*store->currentRemovalOutcome(), SnapshotRemovalOutcome::removed(2, 2900 * MiB));
    // A later list that differs hides the verdict.
    listing = LocalSnapshots({newest, snap("2024-01-01-050000", 5)});
    store->refresh();
    drain();
    EXPECT_FALSE(store->currentRemovalOutcome());
}

TEST_F(LocalSnapshotStoreTest, VerdictsWhenTheListingFailsOrNothingIsRemovable) {
    const auto a = snap("2024-01-01-010000", 1);
    const auto newest = snap("2024-01-01-040000", 4);
    // Only kept snapshots: nothing deleted, no verdict.
    listing = LocalSnapshots({newest});
    store->remove({newest});
    drain();
    EXPECT_TRUE(deleted.empty());
    EXPECT_FALSE(store->lastRemoval());
    // The list cannot be read before: unverified, nothing deleted.
    listing.reset();
    store->remove({a});
    drain();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(store->lastRemoval()->outcome, SnapshotRemovalOutcome::unverified());
    // The list cannot be read after: unverified, the old list stays and the
    // verdict shows.
    answers = {LocalSnapshots({a, newest}), std::nullopt};
    store->remove({a});
    drain();
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(store->currentRemovalOutcome(), SnapshotRemovalOutcome::unverified());
    EXPECT_FALSE(store->isRemoving());
}

TEST(SnapshotRemovalOutcomeTest, JudgesByWhatIsStillListed) {
    const auto a = snap("a", 1);
    const auto b = snap("b", 2);
    const auto c = snap("c", 3);
    using O = SnapshotRemovalOutcome;
    EXPECT_EQ(O::judge({a, b, c}, std::nullopt, 5), O::unverified());
    EXPECT_EQ(O::judge({a, b, c}, LocalSnapshots({a, b, c}), 5), O::noneRemoved());
    EXPECT_EQ(O::judge({a, b, c}, LocalSnapshots({c}), 5), O::someLeft(2, 1));
    EXPECT_EQ(O::judge({a, b, c}, LocalSnapshots(std::vector<LocalSnapshot>{}), std::nullopt),
              O::removed(3, std::nullopt));
}

}  // namespace
}  // namespace vorlo
