/*
 * Checks how the model's state moves between checking, ready, cleaning, cleaned and clear as
 * scans, panel openings, wakes and cleans come in. The effects passed to the model read the
 * fixture's fields or record into them: tests set elapsed and lowPower, then look at the state,
 * the recorded notices and the number of scans counted in fake.general. Work posted to the main
 * actor waits until a test runs or advances it, which lets a test act between a request and its
 * effect. Tests that need a resolved figure begin with attachAndScan.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/EntryPoints/MenuViewModel.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::CleaningFixture;
using State = MenuState::Kind;

// The menu-bar model over a store whose scans bring a safe App Caches folder
// and a safe tool folder.
class MenuViewModelTest : public CleaningFixture {
  protected:
    void SetUp() override {
        CleaningFixture::SetUp();
        safeCache = folder("Library/Caches/com.example.Safe", 2);
        npm = folder(".npm/_cacache");
        answerGit({safeCache, npm}, GitWorktreeStatus::clean);
        rows.caches = {{cacheRow("Library/Caches/com.example.Safe"), 8192}};
        rows.tools = {tool("npm-cache", {npm})};
        makeStore();
        MenuViewModel::Effects effects;
        // Raising elapsed makes the last scan look older to the model without running a timer by
        // itself.
        effects.now = [this] { return wallClock + elapsed; };
        effects.isLowPowerMode = [this] { return lowPower; };
        // The handler is kept so that wake() can call it later; the returned observation belongs
        // to the model, and wakesHeard follows its lifetime.
        effects.observeWake = [this](std::function<void()> woke) {
            wakeHandler = std::move(woke);
            return std::make_unique<FakeWakeObservation>(&wakesHeard);
        };
        effects.notifyScanResult = [this](std::int64_t bytes) { scanNotices.push_back(bytes); };
        effects.notifyCleaned = [this](std::int64_t bytes) { cleanNotices.push_back(bytes); };
        model = std::make_unique<MenuViewModel>(effects);
    }
    void TearDown() override {
        // The model is attached to the base fixture's store, so it is destroyed before that
        // fixture is torn down.
        model.reset();
        CleaningFixture::TearDown();
    }

    void answerScansUntil(const std::function<bool()>& done, std::size_t answered) {
        CleaningFixture::answerScansUntil(rows, done, answered);
    }
    void attachAndScan() {
        // Counted before attaching, because attaching may itself ask for the scan that has to be
        // answered.
        const auto scans = fake.general.size();
        model->attach(*store, true);
        answerScansUntil([&] { return model->state().kind == State::ready; }, scans);
    }

    // A wake as the system's bus delivers it: on a thread of its own.
    void wake() { std::thread(wakeHandler).join(); }

    // Mirrors its own lifetime in the flag: true from construction, false once destroyed. The flag
    // must outlive it, which holds because TearDown resets the model while the fixture still
    // stands.
    struct FakeWakeObservation : WakeObservation {
        explicit FakeWakeObservation(bool* heard) : heard(heard) { *heard = true; }
        ~FakeWakeObservation() override { *heard = false; }
        bool* heard;
    };

    Rows rows;
    std::function<void()> wakeHandler;
    bool wakesHeard = false;
    std::string safeCache, npm;
    std::unique_ptr<MenuViewModel> model;
    std::chrono::seconds elapsed{0};
    bool lowPower = false;
    std::vector<std::int64_t> scanNotices, cleanNotices;
};

TEST_F(MenuViewModelTest, TheLaunchScanResolvesTheReadyBytes) {
    EXPECT_EQ(model->state(), MenuState::checking());
    attachAndScan();

    EXPECT_EQ(model->state(),
              MenuState::ready(store->safeRecoverableBytes(), *store->lastScanCompletedAt()));
    EXPECT_FALSE(model->isBusy());
    EXPECT_TRUE(scanNotices.empty()) << "only the menu's own scan posts its result";
}

// A launch made only for a removed-app review puts the menu's scan off until
// the panel first opens.
TEST_F(MenuViewModelTest, AReviewLaunchScansWhenThePanelFirstOpens) {
    const auto scans = fake.general.size();
    model->attach(*store, false);
    // Gives a launch scan that was merely delayed the time to show up in the count.
    advance(2s);
    EXPECT_EQ(fake.general.size(), scans) << "no scan before the panel opens";
    EXPECT_EQ(model->state(), MenuState::checking());

    model->menuDidOpen();
    answerScansUntil([&] { return model->state().kind == State::ready; }, scans);
    EXPECT_EQ(fake.general.size(), scans + 1);
    EXPECT_EQ(model->state().bytes, store->safeRecoverableBytes());

    // Opened again soon after, the fresh figure is shown without a rescan.
    model->menuDidOpen();
    advance(2s);
    EXPECT_EQ(fake.general.size(), scans + 1);
}

TEST_F(MenuViewModelTest, OpeningThePanelRefreshesOnlyResultsOlderThanAnHour) {
    attachAndScan();
    const auto shown = model->state();
    const auto scans = fake.general.size();

    // The limit itself still counts as fresh: at 3600 s nothing starts, at 3601 s one scan does.
    elapsed = 3600s;
    model->menuDidOpen();
    actor.runUntilIdle();
    EXPECT_EQ(fake.general.size(), scans);

    elapsed = 3601s;
    model->menuDidOpen();
    actor.runUntilIdle();
    EXPECT_EQ(fake.general.size(), scans + 1) << "a silent refresh started";
    EXPECT_EQ(model->state(), shown) << "the old figure stays until new results arrive";
    answerFullScan(rows);
    // The state is ready before and after the refresh, so there is no change of kind to wait for;
    // time is moved on instead until the new figure is taken over.
    advance(600ms);
    EXPECT_EQ(model->state().kind, State::ready);
    EXPECT_EQ(model->state().lastScanned, *store->lastScanCompletedAt());
}

TEST_F(MenuViewModelTest, AWakeRefreshesOldResultsOnlyOutsidePowerSaving) {
    EXPECT_FALSE(wakesHeard) << "wakes are heard from attaching on";
    attachAndScan();
    // Calling an empty handler on the thread made by wake() would throw there and end the whole
    // test process, so the test stops here instead.
    ASSERT_TRUE(wakesHeard && wakeHandler);
    const auto scans = fake.general.size();
    elapsed = 1h;
    wake();
    actor.runUntilIdle();
    EXPECT_EQ(fake.general.size(), scans) << "results an hour old are still fresh";
    // The age stays at two hours for both of the next wakes, so the power setting alone explains
    // why the first starts no scan and the second does.
    elapsed = 2h;
    lowPower = true;
    wake();
    actor.runUntilIdle();
    EXPECT_EQ(fake.general.size(), scans);
    lowPower = false;
    wake();
    actor.runUntilIdle();
    EXPECT_EQ(fake.general.size(), scans + 1);
}

TEST_F(MenuViewModelTest, AWakeHeardAsTheModelGoesReachesNothing) {
    attachAndScan();
    wake();  // posted to the main actor, not run yet
    model.reset();
    EXPECT_FALSE(wakesHeard) << "the model stops hearing wakes when it goes";
    // No expectation follows: the posted wake runs now that its model is gone, and touching that
    // model would show as a crash or a sanitizer report.
    actor.runUntilIdle();
}

TEST_F(MenuViewModelTest, ItsOwnScanPostsTheResultOnlyWhenThePanelWasClosed) {
    attachAndScan();
    model->setPanelVisible(true);
    auto scans = fake.general.size();
    model->scanNow();
    EXPECT_EQ(model->state(), MenuState::checking());
    answerScansUntil([&] { return model->state().kind == State::ready; }, scans);
    EXPECT_TRUE(scanNotices.empty());

    scans = fake.general.size();
    model->scanNow();
    // Lets the scan get under way with the panel still open. Closing it afterwards shows that what
    // counts is the panel when the scan ends, not when it was asked for.
    actor.runUntilIdle();
    model->setPanelVisible(false);
    answerScansUntil([&] { return model->state().kind == State::ready; }, scans);
    advance(600ms);
    EXPECT_EQ(scanNotices, std::vector<std::int64_t>{store->safeRecoverableBytes()});
}

TEST_F(MenuViewModelTest, AOneClickCleanShowsProgressThenWhatIsLeft) {
    attachAndScan();
    const auto total = model->state().bytes;
    std::vector<MenuState> seen;
    auto token = model->subscribe([&] { seen.push_back(model->state()); });
    model->setPanelVisible(false);

    model->performCleanFromNotification();
    // The state changes within the call itself, before the actor runs, starting from zero bytes of
    // the total.
    EXPECT_EQ(model->state(), MenuState::cleaning(0, total));
    runUntil([&] { return model->state().kind == State::cleaned; });
    EXPECT_EQ(model->state(), MenuState::cleaned(total));
    EXPECT_EQ(cleanNotices, std::vector<std::int64_t>{total});
    for (const auto& state : seen) {
        if (state.kind == State::cleaning) {
            EXPECT_LE(state.bytes, state.total);
        }
    }
    // Cleaned is a passing state: after 1.8 s it has given way to clear, which keeps the time of
    // the last scan.
    advance(1800ms);
    EXPECT_EQ(model->state(), MenuState::clear(*store->lastScanCompletedAt()));
    EXPECT_TRUE(trashedPaths().contains(safeCache));
}

TEST_F(MenuViewModelTest, ACleanThatMovesNothingGoesStraightBackToTheFigure) {
    attachAndScan();
    const auto before = model->state();
    // With both safe folders denied, no move succeeds and the clean frees nothing.
    denied = {safeCache, npm};
    std::vector<State> seen;
    auto token = model->subscribe([&] { seen.push_back(model->state().kind); });

    ASSERT_TRUE(model->clean());
    runUntil([&] { return model->state().kind != State::cleaning; });
    // The recorded kinds are searched because a cleaned state shown only briefly would not be
    // visible in the final state.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), State::cleaned), 0);
    EXPECT_EQ(model->state(), before);
}

TEST_F(MenuViewModelTest, TheNotificationsCleanWaitsForAScanInFlightOrSaysAllClear) {
    attachAndScan();
    // A scan in flight: the clean runs once it has resolved, unless the panel opens.
    auto scans = fake.general.size();
    model->scanNow();
    actor.runUntilIdle();
    model->performCleanFromNotification();
    model->menuDidOpen();
    answerScansUntil([&] { return model->state().kind == State::ready; }, scans);
    // A clean that had wrongly survived the opening would get time to start here and change the
    // state.
    advance(600ms);
    EXPECT_EQ(model->state().kind, State::ready) << "opening the panel cancelled it";

    model->setPanelVisible(false);
    scans = fake.general.size();
    model->scanNow();
    actor.runUntilIdle();
    model->performCleanFromNotification();
    // Waits for cleaned rather than ready, since the waiting clean starts without a further call
    // once the scan resolves.
    answerScansUntil([&] { return model->state().kind == State::cleaned; }, scans);
    EXPECT_TRUE(trashedPaths().contains(safeCache));
    advance(1800ms);
    ASSERT_EQ(model->state().kind, State::clear);

    // Nothing left: the notification says so and nothing is cleaned.
    scanNotices.clear();
    model->performCleanFromNotification();
    // All clear is sent as a scan result of zero bytes, not as a clean of zero bytes.
    EXPECT_EQ(scanNotices, std::vector<std::int64_t>{0});
    EXPECT_EQ(model->state().kind, State::clear);
}

}  // namespace
}  // namespace vorlo
