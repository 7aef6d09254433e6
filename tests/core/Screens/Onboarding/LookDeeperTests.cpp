/*
 * Checks the look-deeper view, which probes for full disk access and then either closes or scans
 * the places that access opens, and also the store's grant check and the locked-places scan
 * itself. For the view, the LookDeeper fixture supplies a probe, a scan and a settings opener that
 * record their calls, and a clock and timers taken from the manual actor, so a test decides when
 * time passes. The scan tests instead run LockedPlaces::scan on a real store and feed its event
 * streams by hand. There, a stream has to be open before events are pushed into it, so the order
 * of pushing, finishing and running the actor matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Screens/Onboarding/LockedPlacesFindings.hpp"
#include "core/Screens/Onboarding/LookDeeperState.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

using namespace vorlo;
using namespace std::chrono_literals;
using Phase = LookDeeperState::Phase;
using Kind = OnboardingResultsCategory::Kind;

namespace {

// A look-deeper view over the fixture's store whose probe answers `granted`,
// whose locked-places scan takes `scanTime` on the virtual clock and finds
// `found`, and whose settings opener only counts.
class LookDeeper : public vorlo::testing::ScreensStoreFixture {
  protected:
    void make(LookDeeperState::Context context) {
        // A store that is already there is kept, so a test can prepare its tab or access first,
        // and a loop can build several views over one store.
        if (!store) {
            makeStore();
        }
        LookDeeperState::Actions actions;
        actions.onNotNow = [this] { events.push_back("notNow"); };
        actions.onFinished = [this] { events.push_back("finished"); };
        actions.onOpenSettings = [this] { events.push_back("onOpenSettings"); };
        LookDeeperState::Effects effects;
        effects.probe = [this]() -> MainTask<bool> {
            // The time is noted before the answer is given, so refused probes count too.
            probeTimes.push_back(actor.now());
            co_return granted;
        };
        effects.scanLockedPlaces = [this]() -> MainTask<LockedPlacesFindings> {
            ++scans;
            // The findings are read after the sleep, when the scan would have finished on the
            // virtual clock.
            co_await sleepFor(actor, scanTime);
            co_return found;
        };
        effects.openSettings = [this] { events.push_back("openSettings"); };
        // Timers and clock both come from the same actor, so a duration the view measures agrees
        // with the timers it waits for.
        effects.timers = &actor;
        effects.now = [this] {
            return VavezClock::Instant{std::chrono::duration<double>(actor.now()).count()};
        };
        view = std::make_unique<LookDeeperState>(*store, *defaults, context, false,
                                                 std::move(actions), std::move(effects));
    }
    // The first probe has run by the time this returns, without any virtual time passing.
    void appear() {
        view->appear();
        actor.runUntilIdle();
    }

    bool granted = false;
    std::chrono::milliseconds scanTime{400};
    LockedPlacesFindings found;
    int scans = 0;
    std::vector<ManualMainActor::Duration> probeTimes;
    std::vector<std::string> events;
    std::unique_ptr<LookDeeperState> view;

    void TearDown() override {
        // The view was built on the store and the defaults of the base fixture, so it has to go
        // before the base class tears down.
        view.reset();
        ScreensStoreFixture::TearDown();
    }
};

TEST_F(LookDeeper, TheSheetProbesOnceASecondUntilAGrantThenSelectsTheOverviewAndCloses) {
    fake.fullDiskAccess = false;
    makeStore();
    store->setSelectedTab(VorloStore::Tab::largeFiles);
    // Stored as false so that the check for true near the end can pass only if noticing the grant
    // wrote the new value.
    defaults->setBool("access.lastKnownFullDiskAccess", false);
    make(LookDeeperState::Context::sheet());
    appear();
    ASSERT_EQ(probeTimes.size(), 1u);
    EXPECT_EQ(probeTimes[0], 0s);
    // Three probes by now, at 0 s, 1 s and 2 s.
    advance(2000ms);
    EXPECT_EQ(probeTimes.size(), 3u);
    EXPECT_EQ(probeTimes[2], 2s);
    EXPECT_FALSE(store->hasFullDiskAccess());

    // Granted in the settings: the next probe notices within a second.
    advance(300ms);
    granted = true;
    // 2000 + 300 + 699 = 2999 ms: access is granted, but the probe that finds out is due 1 ms
    // later.
    advance(699ms);
    EXPECT_TRUE(events.empty());
    advance(1ms);
    EXPECT_TRUE(store->hasFullDiskAccess());
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::overview);
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
    // In the sheet a grant ends the view straight from asking, without a locked-places scan.
    EXPECT_EQ(view->phase(), Phase::asking);
    EXPECT_EQ(scans, 0);
    EXPECT_TRUE(defaults->boolForKey("access.lastKnownFullDiskAccess"));
    advance(5s);
    // The fourth probe found the access, and probing stopped there.
    EXPECT_EQ(probeTimes.size(), 4u);
}

TEST_F(LookDeeper, LeavingTheScreenStopsTheProbes) {
    make(LookDeeperState::Context::sheet());
    appear();
    advance(1000ms);
    view->disappear();
    advance(5s);
    // These are the probes at 0 s and 1 s; the one due at 2 s must not run after the view
    // disappeared.
    EXPECT_EQ(probeTimes.size(), 2u);
    EXPECT_TRUE(events.empty());
}

TEST_F(LookDeeper, OnboardingScansTheLockedPlacesForAtLeastOneAndAHalfSeconds) {
    struct Case {
        std::chrono::milliseconds scan;
        std::chrono::milliseconds reveals;
    };
    // The findings appear after the longer of 1500 ms and the scan: 400 ms is held back until
    // 1500, 3000 ms is not delayed further.
    for (const Case& c : {Case{400ms, 1500ms}, Case{3000ms, 3000ms}}) {
        granted = true;
        scanTime = c.scan;
        found = {600'000'000, {{Kind::devArtifacts, 600'000'000}}, false};
        make(LookDeeperState::Context::inOnboarding(false));
        appear();
        // Access was already granted: the scan starts at the first probe.
        EXPECT_EQ(view->phase(), Phase::scanning);
        EXPECT_EQ(view->phaseKey(), 1);
        advance(c.reveals - 1ms);
        EXPECT_EQ(view->phase(), Phase::scanning) << c.scan.count();
        advance(1ms);
        EXPECT_EQ(view->phase(), Phase::revealed) << c.scan.count();
        ASSERT_TRUE(view->findings());
        EXPECT_EQ(*view->findings(), found);
        EXPECT_TRUE(events.empty());
        // The clock is not set back between rounds; each case counts from its own appear().
        view.reset();
    }
}

TEST_F(LookDeeper, AViewTakenAwayDuringTheScanDropsItsResult) {
    granted = true;
    make(LookDeeperState::Context::inOnboarding(true));
    appear();
    advance(200ms);
    // 200 ms into a scan of 400 ms. The result arrives during the next advance and must change
    // neither phase nor findings.
    view->disappear();
    advance(3s);
    EXPECT_EQ(view->phase(), Phase::scanning);
    EXPECT_FALSE(view->findings());
    EXPECT_EQ(probeTimes.size(), 1u);
}

TEST_F(LookDeeper, TheRevealedButtonOpensTheTabOfTheLargestCategoryOnlyWhenTheFindingsLead) {
    struct Case {
        bool onboarding;
        LockedPlacesFindings findings;
        VorloStore::Tab tab;
        const char* button;
    };
    // The limit is 524'288'000 bytes (500 * 1024 * 1024): exactly that much leads, one byte less
    // does not. Findings that lead but name no category fall back to App Caches.
    const std::vector<Case> cases = {
        {true,
         {524'288'000, {{Kind::devArtifacts, 400'000'000}, {Kind::appCaches, 1}}},
         VorloStore::Tab::devTools,
         "Show me"},
        {true,
         {900'000'000, {{Kind::appCaches, 900'000'000}}},
         VorloStore::Tab::appCaches,
         "Show me"},
        {true, {900'000'000, {}}, VorloStore::Tab::appCaches, "Show me"},
        {true,
         {524'287'999, {{Kind::devArtifacts, 524'287'999}}},
         VorloStore::Tab::settings,
         "Continue"},
    };
    for (const Case& c : cases) {
        granted = true;
        scanTime = 0ms;
        found = c.findings;
        make(c.onboarding ? LookDeeperState::Context::inOnboarding(false)
                          : LookDeeperState::Context::sheet());
        appear();
        // Even a scan that takes no time is shown for the minimum of 1500 ms.
        advance(1500ms);
        ASSERT_EQ(view->phase(), Phase::revealed);
        // No category in these cases leads to Settings, so finding it still selected proves that
        // finish() left the tab alone.
        store->setSelectedTab(VorloStore::Tab::settings);
        events.clear();
        EXPECT_EQ(view->finishTitle(), c.button);
        view->finish();
        EXPECT_EQ(store->selectedTab(), c.tab) << c.findings.bytes;
        EXPECT_EQ(events, std::vector<std::string>{"finished"});
        view.reset();
    }
}

TEST_F(LookDeeper, LettingItInShowsTheHintAndOpensTheSettingsAfterTheCallersAction) {
    make(LookDeeperState::Context::inOnboarding(false));
    EXPECT_FALSE(view->didOpenSettings());
    view->letVorloIn();
    EXPECT_TRUE(view->didOpenSettings());
    EXPECT_EQ(events, (std::vector<std::string>{"onOpenSettings", "openSettings"}));
    view->notNow();
    EXPECT_EQ(events.back(), "notNow");
    // Declining afterwards doesn't take the hint back.
    EXPECT_TRUE(view->didOpenSettings());
}

TEST(LookDeeperTexts, TheLeadLineAndTheSmallFindingsMessages) {
    // A partial result decides the wording before the amount does: 5 GB still gives the message
    // about checking. After that the choice is between more than nothing and nothing.
    EXPECT_EQ(LookDeeperState::smallFindingsMessage({5'000'000'000, {}, true}),
              "Large Files and the uninstaller are ready. Glimbrook is still checking your "
              "projects, so more may turn up.");
    EXPECT_EQ(LookDeeperState::smallFindingsMessage({1, {}, false}),
              "Large Files and the uninstaller are ready, and Glimbrook found a little more to "
              "clean too.");
    EXPECT_EQ(LookDeeperState::smallFindingsMessage({0, {}, false}),
              "Large Files and the uninstaller are ready. Nothing big was hiding in the locked "
              "folders.");
    EXPECT_FALSE((LockedPlacesFindings{524'287'999, {}, false}).isWorthLeadingWith());
    EXPECT_TRUE((LockedPlacesFindings{524'288'000, {}, false}).isWorthLeadingWith());
}

class LockedPlacesGrant : public vorlo::testing::ScreensStoreFixture {};

TEST_F(LockedPlacesGrant, OnlyAStoredFalseFollowedByAccessIsAFreshGrant) {
    struct Case {
        std::optional<nlohmann::json> stored;
        bool access;
        bool fresh;
    };
    // The stored value must be a boolean false. The string "NO" and the number 0 are not read as
    // one, so they don't make the access look new.
    const std::vector<Case> cases = {
        {std::nullopt, true, false}, {false, true, true}, {true, true, false},
        {false, false, false},       {"NO", true, false}, {0, true, false},
    };
    for (const Case& c : cases) {
        fake.fullDiskAccess = c.access;
        makeStore();
        // Clears what the previous round's call wrote, so the case without a stored value really
        // starts without one.
        defaults->set("access.lastKnownFullDiskAccess", nullptr);
        if (c.stored) {
            defaults->set("access.lastKnownFullDiskAccess", *c.stored);
        }
        EXPECT_EQ(store->consumeFullDiskAccessGrant(*defaults), c.fresh)
            << (c.stored ? c.stored->dump() : "none") << " " << c.access;
        // Whatever was stored before, the call leaves a boolean with the current access. That uses
        // the grant up: a second call would find true and not report it again.
        const auto now = defaults->object("access.lastKnownFullDiskAccess");
        ASSERT_TRUE(now && now->is_boolean());
        EXPECT_EQ(now->get<bool>(), c.access);
    }
}

}  // namespace

namespace {

class LockedPlacesScan : public vorlo::testing::ScreensStoreFixture {
  protected:
    // The target stays empty until the scan ends, which is how the tests tell that it is still
    // running. It has to outlive the task, since it is written through a pointer at the end.
    MainTask<void> scanInto(std::optional<LockedPlacesFindings>* out) {
        *out = co_await LockedPlaces::scan(*store);
    }
    // Needs an open general stream, because back() on an empty list is undefined. It creates a
    // real file under the place and registers a clean git answer before announcing the row.
    void found(const std::string& relative, SafetyLevel level, std::int64_t size) {
        root.writeFile("home/" + relative + "/data", "x");
        CacheItem row = cacheRow(relative, level);
        fake.gitAnswers[row.standardizedPaths().front()] = GitWorktreeStatus::clean;
        fake.general.back().push(CacheScanEvent::found(row));
        // The size is a separate event, tied to the row by its path, and follows the row it
        // belongs to.
        fake.general.back().push(
            CacheScanEvent::sizeResolved(row.standardizedPaths().front(), size, wallClock));
    }
};

TEST_F(LockedPlacesScan, SumsOnlyTheSafeCandidatesInPlacesOnlyFullAccessOpens) {
    makeStore();
    std::optional<LockedPlacesFindings> result;
    start(scanInto(&result));
    ASSERT_FALSE(fake.general.empty());
    // Of the three rows only this one counts. The next is in a container but rated medium, and the
    // third is safe but lies in Library/Caches, outside the containers, so the sum is 700'000'000
    // and not 1'900'000'000.
    found("Library/Containers/com.example.Notes/Data/Library/Caches", SafetyLevel::safe,
          700'000'000);
    found("Library/Containers/com.example.Photos/Data/Library/Caches", SafetyLevel::medium,
          900'000'000);
    found("Library/Caches/com.example.Browser", SafetyLevel::safe, 300'000'000);
    fake.general.back().finish();
    // Lets the store react to the finished stream before the next one is touched.
    actor.runUntilIdle();
    fake.projects.back().finish();
    actor.runUntilIdle();
    fake.developer.back().finish();
    // Moves on in small steps until the result is there, for at most 200 * 250 ms = 50 s of
    // virtual time, so a scan that never ends fails the test instead of hanging it.
    for (int i = 0; i < 200 && !result; ++i) {
        advance(250ms);
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bytes, 700'000'000);
    ASSERT_EQ(result->categories.size(), 1u);
    EXPECT_EQ(result->categories[0].kind, Kind::appCaches);
    EXPECT_EQ(result->categories[0].bytes, 700'000'000);
    EXPECT_FALSE(result->isPartial);
    EXPECT_TRUE(result->isWorthLeadingWith());
}

TEST_F(LockedPlacesScan, ASlowProjectDiscoveryEndsTheFindingsPartialAfterThirtySeconds) {
    makeStore();
    std::optional<LockedPlacesFindings> result;
    start(scanInto(&result));
    ASSERT_FALSE(fake.general.empty());
    found("Library/Containers/com.example.Mail/Data/Library/Caches", SafetyLevel::safe,
          200'000'000);
    fake.general.back().finish();
    actor.runUntilIdle();
    ASSERT_FALSE(fake.developer.empty());
    fake.developer.back().finish();
    actor.runUntilIdle();
    // Project discovery never ends: the findings come after 30 s, partial.
    advance(29s);
    EXPECT_FALSE(result);
    // Nothing at 29 s, then at most 20 * 250 ms = 5 s more, which places the cut-off between 29 s
    // and 34 s.
    for (int i = 0; i < 20 && !result; ++i) {
        advance(250ms);
    }
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isPartial);
    // What was found before the cut-off is kept and only marked as partial.
    EXPECT_EQ(result->bytes, 200'000'000);
    EXPECT_FALSE(result->isWorthLeadingWith());
}

}  // namespace
