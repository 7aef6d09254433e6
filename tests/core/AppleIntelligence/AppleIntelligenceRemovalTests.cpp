/*
 * Runs whole removals and re-downloads through the store, with a test worker process, a fake asset
 * disk and a scripted user. The fixture writes a JSON catalogue that tells the worker how to
 * answer, and the worker logs the messages it sends for the tests to read back. Installing the
 * profile is played by writing its settings into the managed preferences file, removing it by
 * deleting that file. Time passes only when drive() advances the manual actor.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AssetFixture.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/AppleIntelligenceDownloadBlock.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo {
namespace {

using Store = AppleIntelligenceModelStore;
using Kind = AppleIntelligenceOutcome::Kind;
using testing::assetID;

const std::string visual = "com.apple.MobileAsset.UAF.FM.Visual";
const std::string code = "com.apple.MobileAsset.UAF.FM.CodeLM";
// The worker's test variant, which answers from the fake catalogue.
const std::string worker = GLIMBROOK_TEST_ASSET_WORKER;

// Looks a set up by its name and throws on an unknown one, so a typo fails the test at once
// instead of removing the wrong set.
const AppleIntelligenceModelSet& catalogueSet(const std::string& name) {
    for (const auto& set : AppleIntelligenceCatalog::sets()) {
        if (set.name == name) {
            return set;
        }
    }
    throw std::logic_error("no such set");
}

// A Mac with two model sets on disk, the real asset worker over a fake asset
// catalogue, and a "user" who does in System Settings what the guide panel asks.
class AppleIntelligenceRemovalTest : public ::testing::Test {
  protected:
    // The shared actor is set here, before a test can build its store. Two sets go on disk: visual
    // with 400 MB and code with 100 MB.
    AppleIntelligenceRemovalTest()
        : defaults(dir / "defaults.json"),
          hosted("XCTestSessionIdentifier", "removal-test"),
          fakeCatalogue("GLIMBROOK_FAKE_ASSET_CATALOG", dir / "catalogue.json") {
        MainActor::setShared(&actor);
        fixture.addAsset(visual, "gen", "1", assetID('a'), 400'000'000);
        fixture.addAsset(code, "small", "3", assetID('b'), 100'000'000);
        // assetTypes answers the look-up from set to type. removeOnReset lists the paths that
        // vanish when a set is released, here the state file and the folder of visual. The error
        // is keyed by operation and set, so releasing code fails while visual goes through.
        const nlohmann::json catalogue = {
            {"assetTypes", {{visual, visual}, {code, code}}},
            {"removeOnReset",
             {{visual,
               {fixture.descriptors() + "/AutoAssetDescriptors_Entry_" + visual + "_gen_1_x.state",
                fixture.assetFolder(visual)}}}},
            {"errors",
             {{"ResetAssetSets:" + code,
               {{"domain", "UAFErrorDomain"},
                {"code", 3},
                {"description", "Asset set has current locks"}}}}},
            {"log", dir / "sent.jsonl"}};
        dir.writeFile("catalogue.json", catalogue.dump());
    }
    // The body runs before the members are destroyed, so the shared pointer is cleared while the
    // actor still exists.
    ~AppleIntelligenceRemovalTest() override { MainActor::setShared(nullptr); }

    // This file stands for an installed profile: the scripted user creates it to install and
    // deletes it to remove.
    std::string managedPreferences() const {
        return fixture.root / "Library/Managed Preferences/com.apple.MobileAsset.plist";
    }

    // Starts from the live services and replaces those that would reach the real system or a real
    // user. The lambdas capture the fixture, so a store built from them must not outlive it.
    Store::Services services() {
        auto services = Store::Services::live();
        services.runWorker = [](const std::string& op, const nlohmann::json& payload,
                                double timeout) {
            return AppleIntelligenceWorker::run(op, payload, timeout, worker);
        };
        services.siriLanguage = [] { return std::optional<std::string>(); };
        services.recordRemoval = [this](const auto& sets, const auto&, auto freed) {
            recorded.push_back({sets, freed});
        };
        services.otherAccounts = [] { return std::vector<AppleIntelligenceAccount>{}; };
        // Only notes what was to be opened and reports false; the removal has to carry on to the
        // guide all the same.
        services.open = [this](const std::string& what) {
            opened.push_back(what);
            return false;
        };
        // The user installs the profile the app wrote, or removes it again.
        services.showGuide = [this](SettingsGuidePanelGuide guide, std::function<void()>) {
            guides.push_back(guide);
            if (guide == SettingsGuidePanelGuide::removeProfile) {
                std::filesystem::remove(managedPreferences());
                return;
            }
            // Reads the file the store has written, so the profile must be on disk before the
            // guide is shown.
            const auto profile = PropertyList::read(
                profiles() + "/" + AppleIntelligenceDownloadBlock::profileFileName);
            // On failure this leaves only the lambda, not the test. No preferences file appears
            // then, and the later checks fail.
            ASSERT_TRUE(profile);
            // A profile wraps the forced settings several levels deep, while the managed
            // preferences file holds just the inner dictionary. Unwrapping it here means the block
            // is detected from what the store really wrote.
            const auto settings =
                (*profile)["PayloadContent"][0]["PayloadContent"]["com.apple.MobileAsset"]["Forced"]
                          [0]["mcx_preference_settings"];
            const auto bytes = PropertyList::xml(settings);
            fixture.root.writeFile(fixture.relative(managedPreferences()), bytes);
        };
        services.hideGuide = [] {};
        // The volume gains what the image models took once they are gone.
        services.availableBytes = [this] { return std::optional<std::int64_t>(freeSpace()); };
        // The fixed 1000 bytes of difference expose a mix-up of the two sources. It cancels out
        // when one source is read before and after; mixing them would turn 200,000,000 freed bytes
        // into 200,001,000 or 199,999,000.
        services.rawAvailableBytes = [this] {
            return std::optional<std::int64_t>(freeSpace() + 1000);
        };
        services.profileDirectory = [this] { return profiles(); };
        return services;
    }
    std::string profiles() const { return dir / "profiles"; }
    // Free space depends on whether the visual folder exists: 1,000,000,000 before, and
    // 1,200,000,000 after in the test that sets freedByVisual to 200,000,000. With the default of
    // 0 a removal frees nothing measurable.
    std::int64_t freeSpace() const {
        return available +
               (std::filesystem::exists(fixture.assetFolder(visual)) ? 0 : freedByVisual);
    }

    // The settle interval is zero here, while the tests that build their own environment leave it
    // at its default. The store is returned as a temporary, so it is constructed directly in the
    // caller's variable.
    Store makeStore() {
        Store::Environment environment;
        environment.actor = &actor;
        environment.offMain = [](std::function<void()> job) { job(); };
        environment.supported = true;
        environment.settleIntervalSeconds = 0;
        return Store(defaults, services(), environment);
    }

    // Launches the task and then advances one second at a time while the store is busy. The 700
    // steps leave room for the ten-minute wait for a profile, and the limit keeps a stuck store
    // from hanging the test.
    void drive(Store& store, MainTask<void> task) {
        store.launch(std::move(task));
        actor.runUntilIdle();
        for (int i = 0; i < 700 && store.isBusy(); ++i) {
            actor.advance(std::chrono::seconds(1));
            actor.runUntilIdle();
        }
    }

    // The log holds one JSON message per line. If nothing was sent there is no file, getline fails
    // at once and the list is empty, which the tests for untouched sets rely on.
    std::vector<nlohmann::json> sent() const {
        std::vector<nlohmann::json> messages;
        std::ifstream in(dir / "sent.jsonl");
        for (std::string line; std::getline(in, line);) {
            messages.push_back(nlohmann::json::parse(line));
        }
        return messages;
    }

    // Members are initialised in this order. The directory has to come first because the defaults
    // file and the fake catalogue's path are built from it.
    testing::TempDir dir;
    testing::AssetServiceFixture fixture;
    UserDefaults defaults;
    testing::ScopedEnv hosted;
    testing::ScopedEnv fakeCatalogue;
    ManualMainActor actor;
    std::int64_t available = 1'000'000'000;
    std::int64_t freedByVisual = 0;
    std::vector<std::pair<std::vector<AppleIntelligenceModelSet>, std::optional<std::int64_t>>>
        recorded;
    std::vector<std::string> opened;
    std::vector<SettingsGuidePanelGuide> guides;
};

TEST_F(AppleIntelligenceRemovalTest, RemovesThroughTheWorkerThenAsksForTheSetsAgain) {
    auto store = makeStore();
    // Code is named before visual, the reverse of the catalogue, so the messages show whose order
    // was used.
    drive(store, store.remove({catalogueSet(code), catalogueSet(visual)}));

    // The profile blocking both types was opened, then deleted once installed.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), profiles() + "/" + AppleIntelligenceDownloadBlock::profileFileName);
    EXPECT_FALSE(std::filesystem::exists(opened.front()));
    EXPECT_EQ(store.installedBlocks(), (std::vector<std::string>{code, visual}));
    // One guide in all: a removal leaves the profile installed and doesn't ask the user to take it
    // off again.
    EXPECT_EQ(guides, std::vector{SettingsGuidePanelGuide::installProfile});
    // Both sets were released in the caller's order; the locked one stayed.
    auto messages = sent();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["AssetSets"], nlohmann::json::array({code}));
    EXPECT_EQ(messages[1]["AssetSets"], nlohmann::json::array({visual}));
    EXPECT_EQ(store.phase(), Store::Phase::idle);
    // One set removed, one left. The worker's error about locks reaches the user as a plain
    // reason.
    EXPECT_EQ(store.lastOutcome(),
              AppleIntelligenceOutcome::someLeft(1, 1, "macOS says these are still in use"));
    // Only the set that really went is remembered, so a later download doesn't ask for code, which
    // is still on disk.
    EXPECT_EQ(store.removedSetNames(), std::vector<std::string>{visual});
    EXPECT_EQ(defaults.stringArrayForKey(Store::removedSetsKey), std::vector<std::string>{visual});
    // The removal record likewise names visual alone.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].first, std::vector{catalogueSet(visual)});
    EXPECT_FALSE(store.reading()->sets[1].isPresent());

    // Download Again: the user removes the profile; the removed set is asked for.
    drive(store, store.downloadAgain());
    EXPECT_EQ(guides.back(), SettingsGuidePanelGuide::removeProfile);
    EXPECT_TRUE(store.installedBlocks().empty());
    messages = sent();
    // The log keeps growing, so the first two entries are the releases from before and the new
    // ones start at index 2.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[2]["Operation"], "Unsubscribe");
    // All five subscriptions are dropped first, in catalogue order, though just one set is asked
    // for afterwards.
    EXPECT_EQ(messages[2]["Subscriptions"],
              (nlohmann::json{"foundationModels", "imageGeneration", "codeIntelligence",
                              "photosCleanup", "spatialPhotos"}));
    EXPECT_EQ(messages[3]["Operation"], "Subscribe");
    // Visual was removed and is absent, so it is requested. Code was blocked too but is still
    // present, and the other three were neither removed nor blocked.
    ASSERT_EQ(messages[3]["Subscriptions"].size(), 1u);
    EXPECT_EQ(messages[3]["Subscriptions"][0]["name"], "imageGeneration");
    // The siriLanguage service gives no value here, and the aliases then carry language_en.
    EXPECT_EQ(messages[3]["Subscriptions"][0]["usageAliases"],
              (nlohmann::json{{"VisualGeneration.GenerativePlayground", "language_en"},
                              {"VisualGeneration.KeyboardEmojiGenerator", "language_en"}}));
    EXPECT_EQ(store.lastOutcome(), AppleIntelligenceOutcome::of(Kind::downloadRequested));
    ASSERT_TRUE(store.downloadRequest());
    // The request keeps the state of the whole catalogue as its baseline, not only that of the set
    // asked for.
    EXPECT_EQ(store.downloadRequest()->sets.size(), 5u);
    const auto stored = Store::loadDownloadRequest(defaults);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sets, store.downloadRequest()->sets);
    // The time is stored as a number of seconds with a fraction, so the round trip may lose a
    // little precision. The sets have to match exactly.
    EXPECT_LT(std::chrono::abs(stored->requestedAt - store.downloadRequest()->requestedAt),
              std::chrono::milliseconds(1));
    EXPECT_EQ(store.arrivalPollInterval(), 20.0);
}

TEST_F(AppleIntelligenceRemovalTest, RemovingEverySetReportsTheFreedSpace) {
    auto store = makeStore();
    // Replaces the fixture's catalogue before the store is driven. It has no error entry, so the
    // release succeeds, and no log, so this test can't look at sent messages.
    dir.writeFile("catalogue.json",
                  nlohmann::json{{"assetTypes", {{visual, visual}}},
                                 {"removeOnReset",
                                  {{visual, {fixture.descriptors(), fixture.assetFolder(visual)}}}}}
                      .dump());
    freedByVisual = 200'000'000;
    drive(store, store.remove({catalogueSet(visual)}));
    // The freed amount is the measured gain, 1,200,000,000 - 1,000,000,000, and not the
    // 400,000,000 bytes the asset's record claims.
    EXPECT_EQ(store.lastOutcome(), AppleIntelligenceOutcome::removed(1, 200'000'000, 200'000'000));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].second, 200'000'000);
}

TEST_F(AppleIntelligenceRemovalTest, ALookUpThatDisagreesTouchesNothing) {
    auto store = makeStore();
    // The worker now reports another type for the set than the catalogue expects.
    dir.writeFile("catalogue.json",
                  nlohmann::json{{"assetTypes", {{visual, "com.apple.Renamed"}}}}.dump());
    drive(store, store.remove({catalogueSet(visual)}));
    EXPECT_EQ(store.lastOutcome(),
              AppleIntelligenceOutcome::notReady(
                  "This version of macOS names Image generation models differently, so Glimbrook "
                  "left them alone."));
    // No profile was opened and no message sent, so the look-up has to come before both.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(AppleIntelligenceRemovalTest, CancellingTheInstallWaitEndsWithoutOutcome) {
    // The this-> is needed: the new variable hides the method of the same name, even within its
    // own initialiser.
    auto services = this->services();
    // Cancels from inside the call that shows the guide, the earliest moment possible, so the
    // store must cope with it before its wait has begun.
    services.showGuide = [](SettingsGuidePanelGuide, std::function<void()> cancel) { cancel(); };
    Store::Environment environment;
    environment.actor = &actor;
    environment.offMain = [](std::function<void()> job) { job(); };
    environment.supported = true;
    Store store(defaults, services, environment);
    drive(store, store.remove({catalogueSet(visual)}));
    EXPECT_EQ(store.phase(), Store::Phase::idle);
    // Cancelling is the user's choice and not a failure, so there is nothing to report.
    EXPECT_EQ(store.lastOutcome(), std::nullopt);
    EXPECT_TRUE(sent().empty());
    // The profile written for the installation is deleted on this path too.
    EXPECT_FALSE(std::filesystem::exists(profiles() + "/" +
                                         AppleIntelligenceDownloadBlock::profileFileName));
}

TEST_F(AppleIntelligenceRemovalTest, NobodyInstallingTheProfileEndsAfterTenMinutes) {
    auto services = this->services();
    // A user who does nothing: the preferences file never appears and nobody cancels, so only the
    // time limit can end the wait.
    services.showGuide = [](SettingsGuidePanelGuide, std::function<void()>) {};
    Store::Environment environment;
    environment.actor = &actor;
    environment.offMain = [](std::function<void()> job) { job(); };
    environment.supported = true;
    Store store(defaults, services, environment);
    drive(store, store.remove({catalogueSet(visual)}));
    EXPECT_EQ(store.lastOutcome(), AppleIntelligenceOutcome::of(Kind::profileNotInstalled));
    // This is the manual clock, moved one second per step by drive(), so the ten minutes take no
    // real time.
    EXPECT_GE(actor.now(), std::chrono::seconds(600));
}

}  // namespace
}  // namespace vorlo
