#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "core/Screens/Lists/PacedRefresh.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

using namespace vorlo;
using namespace std::chrono_literals;

namespace {

// A refresh that takes `cost` on a clock the test moves, on a main actor the
// test drives.
struct PacedList : ::testing::Test {
    ManualMainActor actor;
    PacedRefresh::Clock::time_point now{};
    PacedRefresh::Clock::duration cost = 8ms;
    int refreshes = 0;
    PacedRefresh paced{[this] {
                           ++refreshes;
                           now += cost;
                       },
                       [this] { return now; }};

    void SetUp() override { MainActor::setShared(&actor); }
    void TearDown() override { MainActor::setShared(nullptr); }
    void wait(PacedRefresh::Clock::duration by) {
        now += by;
        actor.advance(by);
    }
};

}  // namespace

// Paced, a refresh runs at most once in `spacing` times the last one's cost
// after it, however often it is asked for; the ones asked for meanwhile are
// one refresh, run when the time is up.
TEST_F(PacedList, RefreshesAtMostOnceInThreeTimesItsCost) {
    paced.request(true);
    EXPECT_EQ(refreshes, 1) << "the first runs at once";
    for (int i = 0; i < 12; ++i) {
        paced.request(true);
        wait(2ms);
    }
    EXPECT_EQ(refreshes, 2) << "24 ms after the first ended, one more ran for all twelve";
    EXPECT_FALSE(paced.isWaiting());

    wait(24ms);
    paced.request(true);
    EXPECT_EQ(refreshes, 3) << "asked once the time is up, it runs at once";
    wait(1s);
    EXPECT_EQ(refreshes, 3) << "nothing asked, nothing runs";
}

// Not paced (the scan ended, or the list is short), a refresh runs at once and
// takes the place of the one that waited.
TEST_F(PacedList, AnUnpacedRequestRunsAtOnceInPlaceOfTheWaitingOne) {
    paced.request(true);
    paced.request(true);
    EXPECT_TRUE(paced.isWaiting());
    paced.request(false);
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(paced.isWaiting());
    wait(1s);
    EXPECT_EQ(refreshes, 2) << "the waiting refresh was dropped";
}

// A refresh that took long, for the many rows changed since the last one, does
// not hold the next one back by three times that: the list stays close to
// the store, and the rows changed meanwhile few. A quick one still waits a
// frame.
TEST_F(PacedList, WaitsAtLeastAFrameAndNoLongerThanTheLongestWait) {
    for (const auto& [took, waits] : {std::pair{200ms, PacedRefresh::longestWait},
                                      std::pair{1ms, PacedRefresh::shortestWait}}) {
        cost = took;
        wait(1s);
        const int before = refreshes;
        paced.request(true);
        paced.request(true);
        wait(waits - 1ms);
        EXPECT_EQ(refreshes, before + 1) << took.count();
        wait(1ms);
        EXPECT_EQ(refreshes, before + 2) << took.count();
    }
}

// A paced list that goes away first takes its waiting refresh with it.
TEST(PacedRefresh, AWaitingRefreshGoesWithIt) {
    ManualMainActor actor;
    MainActor::setShared(&actor);
    PacedRefresh::Clock::time_point now{};
    int refreshes = 0;
    {
        PacedRefresh paced{[&] {
                               ++refreshes;
                               now += 10ms;
                           },
                           [&] { return now; }};
        paced.request(true);
        paced.request(true);
        EXPECT_TRUE(paced.isWaiting());
    }
    actor.advance(1s);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(actor.pendingTimers(), 0U);
    MainActor::setShared(nullptr);
}
