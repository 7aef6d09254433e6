/*
 * Checks the model store's decision rules and its refresh cycle against canned readings. The rule
 * tests call static functions with fixed readings, times and stored values. The store tests build
 * a store over a temporary defaults file, launch a refresh and then run the manual main actor, and
 * look at the results only after that. They set the shared main actor before building a store and
 * clear it once the store's scope has ended.
 */
#include <gtest/gtest.h>

#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using Store = AppleIntelligenceModelStore;
using Kind = AppleIntelligenceOutcome::Kind;
using namespace std::chrono_literals;

// Builds a reading for the catalogue set at this index, with nothing eliminating. The folder is
// missing unless given, so presence then rests on the record count.
AppleIntelligenceSetReading setReading(
    std::size_t index, int records, std::optional<std::int64_t> bytes,
    AppleIntelligenceFolderState folder = AppleIntelligenceFolderState::missing) {
    return {AppleIntelligenceCatalog::sets()[index], records, 0, bytes, folder};
}

// A fixed instant, so that the cases can give times as plain offsets and no test depends on the
// real clock.
const Store::Clock::time_point t0 = Store::Clock::time_point(1'700'000'000s);

// Services that read what `read` says at t0, with no model blocks installed.
Store::Services servicesReading(std::function<AppleIntelligenceReading()> read) {
    Store::Services services;
    services.read = std::move(read);
    services.installedBlocks = [] { return std::vector<std::string>{}; };
    services.now = [] { return t0; };
    return services;
}

// A supported machine whose off-main work runs at once and whose main-actor
// work waits for `actor`.
Store::Environment inlineEnvironment(ManualMainActor& actor) {
    Store::Environment environment;
    // The environment keeps a bare pointer, so the actor has to outlive each store built from it.
    environment.actor = &actor;
    // Running the job inline leaves the main actor's queue as the one thing a test has to pump.
    environment.offMain = [](std::function<void()> job) { job(); };
    environment.supported = true;
    return environment;
}

TEST(AppleIntelligenceModelStoreRulesTest, ArrivalWatchMovesTheOutcomeOn) {
    // The baseline at the time of the request: set 0 has nothing, set 1 already has 2 records.
    // Only what goes beyond this counts as an arrival.
    const Store::DownloadRequest request(t0, {setReading(0, 0, 0), setReading(1, 2, 5)});
    const std::vector<AppleIntelligenceSetReading> nothing = {setReading(0, 0, 0),
                                                              setReading(1, 2, 5)};
    const std::vector<AppleIntelligenceSetReading> arrived = {setReading(0, 1, 10),
                                                              setReading(1, 2, 5)};
    const auto requested = AppleIntelligenceOutcome::of(Kind::downloadRequested);
    const auto notStarted = AppleIntelligenceOutcome::of(Kind::downloadNotStarted);
    struct Case {
        const char* what;
        std::optional<AppleIntelligenceOutcome> current;
        const std::vector<AppleIntelligenceSetReading>* now;
        // Both times are offsets from t0, the moment of the request.
        std::chrono::seconds lastChange;
        std::chrono::seconds at;
        std::optional<AppleIntelligenceOutcome> outcome;
        bool done;
    };
    // With no arrival the request holds at 600s and turns into "not started" at 900s. With
    // arrivals the time since the last change decides: 900 - 700 = 200s is still busy, 900 - 600 =
    // 300s is quiet enough to finish. A late arrival takes "not started" back to "requested". A
    // request that is 8 days old or dated 10 minutes ahead is dropped without an outcome, and an
    // unrelated outcome stays while the request ends.
    const Case cases[] = {
        {"10 minutes, nothing yet", requested, &nothing, 0s, 600s, requested, false},
        {"15 minutes, nothing yet", requested, &nothing, 0s, 900s, notStarted, false},
        {"arrivals still changing", requested, &arrived, 700s, 900s, requested, false},
        {"quiet 5 minutes after arrivals", requested, &arrived, 600s, 900s, std::nullopt, true},
        {"not started, then an arrival", notStarted, &arrived, 2000s, 2000s, requested, false},
        {"after launch: derived from the request", std::nullopt, &nothing, 0s, 60s, requested,
         false},
        {"8 days old", std::nullopt, &nothing, 0s, 8 * 86400s, std::nullopt, true},
        {"10 minutes in the future", requested, &nothing, 0s, -600s, std::nullopt, true},
        {"another outcome drops the request",
         AppleIntelligenceOutcome::of(Kind::profileStillInstalled), &arrived, 0s, 10s,
         AppleIntelligenceOutcome::of(Kind::profileStillInstalled), true},
    };
    for (const auto& c : cases) {
        const auto result =
            Store::arrivalOutcome(c.current, request, *c.now, t0 + c.lastChange, t0 + c.at);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // Checked apart from the outcome, because a finished request may leave no outcome or
        // somebody else's.
        EXPECT_EQ(result.requestDone, c.done) << c.what;
    }
}

TEST(AppleIntelligenceModelStoreRulesTest, ArrivalsCountOnlyGrowth) {
    // Set 0 was present with 5 bytes; set 1 was absent with an unknown size.
    const std::vector<Store::DownloadRequest::SetAtRequest> since = {
        {AppleIntelligenceCatalog::sets()[0].name, 1, 5, true},
        {AppleIntelligenceCatalog::sets()[1].name, 0, std::nullopt, false}};
    // Neither a size that becomes unknown (5 to nullopt) nor an unknown one that becomes 0 is
    // growth.
    EXPECT_FALSE(Store::hasArrivals(since, {setReading(0, 1, std::nullopt), setReading(1, 0, 0)}));
    // Set 0 is unchanged here; the single byte in set 1 makes the arrival.
    EXPECT_TRUE(Store::hasArrivals(since, {setReading(0, 1, 5), setReading(1, 0, 1)}));
    // Set 2 is not in the baseline, so being present at all counts as new.
    EXPECT_TRUE(
        Store::hasArrivals(since, {setReading(2, 0, 0, AppleIntelligenceFolderState::holdsFiles)}));
    EXPECT_FALSE(Store::hasArrivals(since, {}));
}

TEST(AppleIntelligenceModelStoreRulesTest, OffersAndSetsToRequest) {
    const AppleIntelligenceReading one{{setReading(0, 1, 10), setReading(1, 0, 0)}, t0};
    const AppleIntelligenceReading none{{setReading(0, 0, 0), setReading(1, 0, 0)}, t0};
    EXPECT_TRUE(Store::offers(one, false).remove);
    EXPECT_FALSE(Store::offers(one, false).downloadAgain);
    // While a set is still present, the second argument decides whether downloading again is
    // offered. With nothing present it is offered even when that argument is false.
    EXPECT_TRUE(Store::offers(one, true).downloadAgain);
    EXPECT_FALSE(Store::offers(none, false).remove);
    EXPECT_TRUE(Store::offers(none, false).downloadAgain);
    // Without a reading nothing is known about the disk, so neither action is offered.
    EXPECT_FALSE(Store::offers(std::nullopt, false).remove ||
                 Store::offers(std::nullopt, false).downloadAgain);
    // An outcome still to be shown is enough to make the store relevant, even with no reading.
    EXPECT_TRUE(Store::isRelevant(std::nullopt, false,
                                  AppleIntelligenceOutcome::of(Kind::profileNotInstalled)));

    const auto& sets = AppleIntelligenceCatalog::sets();
    const std::vector<AppleIntelligenceSetReading> readings = {
        setReading(0, 1, 1), setReading(1, 0, 0), setReading(2, 0, 0), setReading(3, 0, 0)};
    // With no removed names and no blocked types, the absent sets of the reading are asked for.
    // Set 0 is present and the fifth set has no reading, so both stay out.
    EXPECT_EQ(Store::setsToRequest({}, {}, readings), (std::vector{sets[1], sets[2], sets[3]}));
    // Removed names and blocked types are joined: sets 3, 0 and 1. Set 0 drops out as present, and
    // the rest come back in catalogue order, 1 then 3.
    EXPECT_EQ(Store::setsToRequest({sets[3].name, sets[0].name}, {sets[1].assetType}, readings),
              (std::vector{sets[1], sets[3]}));
    // Names the catalogue doesn't know are dropped and the rest are put in catalogue order.
    // Forgetting, below, only filters: it keeps the order and even the duplicate "b".
    EXPECT_EQ(Store::remembering({"unknown", sets[2].name}, {sets[0].name}),
              (std::vector{sets[0].name, sets[2].name}));
    EXPECT_EQ(Store::forgetting({"a"}, {"b", "a", "b"}), (std::vector<std::string>{"b", "b"}));
}

TEST(AppleIntelligenceModelStoreRulesTest, OnlyMacOS27OnAppleSiliconRunsTheModels) {
    EXPECT_TRUE(Store::isSupported(27, "arm64"));
    EXPECT_FALSE(Store::isSupported(26, "arm64"));
    // The version has to match exactly; a newer system is refused too.
    EXPECT_FALSE(Store::isSupported(28, "arm64"));
    EXPECT_FALSE(Store::isSupported(27, "x86_64"));
    EXPECT_FALSE(Store::isSupported());
}

TEST(AppleIntelligenceModelStoreRulesTest, StoredRequestsDecodeWithOrWithoutSizes) {
    testing::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    defaults.set(Store::downloadRequestKey,
                 {{"requestedAt", 100.5},
                  {"sets", {{{"name", "a"}, {"recordsOnDisk", 2}, {"isPresent", true}}}}});
    const auto request = Store::loadDownloadRequest(defaults);
    ASSERT_TRUE(request);
    // A missing size decodes as unknown and doesn't spoil the request.
    EXPECT_EQ(request->sets[0].latestBytes, std::nullopt);
    // Without isPresent the entry can't serve as a baseline, so the whole request is rejected.
    defaults.set(Store::downloadRequestKey,
                 {{"requestedAt", 100.5}, {"sets", {{{"name", "a"}, {"recordsOnDisk", 2}}}}});
    EXPECT_FALSE(Store::loadDownloadRequest(defaults));
    // Saving an empty list leaves no key behind, not an empty array.
    Store::saveRemovedSetNames({}, defaults);
    EXPECT_FALSE(defaults.object(Store::removedSetsKey));
}

// A reading that shows a removed set back on disk forgets it; overlapping
// reads publish only the newest.
TEST(AppleIntelligenceModelStoreTest, ReadingsForgetSetsThatCameBack) {
    testing::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    const auto& sets = AppleIntelligenceCatalog::sets();
    defaults.setStringArray(Store::removedSetsKey, {sets[0].name, sets[1].name});
    ManualMainActor actor;
    MainActor::setShared(&actor);
    int reads = 0;
    const Store::Services services = servicesReading([&] {
        ++reads;
        // The record count equals the number of the read, so the reading shows which read was
        // published. Set 0 is present each time, set 1 never.
        return AppleIntelligenceReading{{setReading(0, reads, 1), setReading(1, 0, 0)}, t0};
    });
    Store::Environment environment = inlineEnvironment(actor);
    {
        // The inner scope ends the store before the shared actor is cleared or the environment is
        // changed.
        Store store(defaults, services, environment);
        store.launch(store.refresh());
        actor.runUntilIdle();
        EXPECT_TRUE(store.hasTriedReading());
        EXPECT_EQ(store.reading()->sets[0].recordsOnDisk, 1);
        // Set 0 is back on disk and forgotten; set 1 is still absent and stays remembered, in
        // memory and in the defaults alike.
        EXPECT_EQ(store.removedSetNames(), std::vector<std::string>{sets[1].name});
        EXPECT_EQ(defaults.stringArrayForKey(Store::removedSetsKey),
                  std::vector<std::string>{sets[1].name});
    }
    environment.supported = false;
    {
        Store store(defaults, services, environment);
        store.launch(store.refresh());
        actor.runUntilIdle();
        EXPECT_FALSE(store.hasTriedReading());
        // Holds although the defaults still name set 1 as removed: an unsupported machine
        // outweighs it.
        EXPECT_FALSE(store.isRelevant());
    }
    MainActor::setShared(nullptr);
}

// Observers hear each published change while their subscription lives and
// nothing once it is dropped, even when a refresh is already on its way.
TEST(AppleIntelligenceModelStoreTest, DroppingTheSubscriptionEndsTheObservation) {
    testing::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    ManualMainActor actor;
    MainActor::setShared(&actor);
    const Store::Services services = servicesReading([] {
        return AppleIntelligenceReading{{setReading(0, 1, 1)}, t0};
    });
    const Store::Environment environment = inlineEnvironment(actor);
    {
        Store store(defaults, services, environment);
        int kept = 0;
        int dropped = 0;
        // The tokens are declared after the store and the counters, so they are destroyed first
        // and no callback can reach a dead counter.
        auto keptToken = store.subscribe([&] { ++kept; });
        auto droppedToken = store.subscribe([&] { ++dropped; });
        store.launch(store.refresh());
        actor.runUntilIdle();
        // Shows that this observer did hear changes; without it, the unchanged count at the end
        // would prove nothing.
        EXPECT_GT(dropped, 0);
        const int keptBefore = kept;
        const int droppedBefore = dropped;
        store.launch(store.refresh());
        // The order matters: the refresh is launched before the token goes and its main-actor work
        // runs after, so the change is published with the subscription already gone.
        droppedToken.reset();
        actor.runUntilIdle();
        // The other observer proves that the second refresh really published something.
        EXPECT_GT(kept, keptBefore);
        EXPECT_EQ(dropped, droppedBefore);
    }
    MainActor::setShared(nullptr);
}

}  // namespace
}  // namespace vorlo
