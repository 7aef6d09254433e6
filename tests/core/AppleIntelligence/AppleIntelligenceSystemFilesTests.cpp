#include <gtest/gtest.h>

#include "core/AppleIntelligence/AppleIntelligenceAccounts.hpp"
#include "core/AppleIntelligence/AppleIntelligenceAliasLanguage.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/AppleIntelligenceDownloadBlock.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "support/PropertyListFixture.hpp"

namespace vorlo {
namespace {

namespace Block = AppleIntelligenceDownloadBlock;
namespace Language = AppleIntelligenceAliasLanguage;
using Usage = AppleIntelligenceAccount::Usage;

TEST(AppleIntelligenceDownloadBlockTest, TheWrittenProfileBlocksEachTypeAndReadsBack) {
    testing::TempDir dir;
    EXPECT_EQ(Block::typesToBlock({"B", "A"}, {"A", "C"}),
              (std::vector<std::string>{"A", "B", "C"}));
    const auto data = Block::profileData({"com.x.One", "com.x.Two"});
    EXPECT_EQ(data, Block::profileData({"com.x.One", "com.x.Two"}));
    dir.writeFile("profiles/" + std::string(Block::profileFileName), "older");
    const auto path = Block::writeProfile(data, dir / "profiles");
    ASSERT_TRUE(path);
    const auto profile = PropertyList::read(path.value());
    ASSERT_TRUE(profile);
    EXPECT_EQ((*profile)["PayloadDisplayName"], Block::profileDisplayName);
    EXPECT_EQ((*profile)["PayloadRemovalDisallowed"], false);
    EXPECT_EQ((*profile)["PayloadUUID"],
              Block::stableUUID("local.glimbrook.vavez.orvell.app.apple-intelligence-models"));
    const auto settings = (*profile)["PayloadContent"][0]["PayloadContent"]["com.apple.MobileAsset"]
                                    ["Forced"][0]["mcx_preference_settings"];
    EXPECT_EQ(settings, (nlohmann::json{
                            {"DownloadServerBaseURLOverride-com.x.One", Block::blockingAddress},
                            {"DownloadServerBaseURLOverride-com.x.Two", Block::blockingAddress}}));

    // What an installed profile blocks: only overrides to the blocking address.
    const auto managed = testing::writePropertyList(
        dir, "managed.plist",
        {{"DownloadServerBaseURLOverride-com.x.Two", Block::blockingAddress},
         {"DownloadServerBaseURLOverride-com.x.One", Block::blockingAddress},
         {"DownloadServerBaseURLOverride-com.x.Other", "https://example.com/"},
         {"DownloadServerBaseURLOverride-com.x.Number", 3},
         {"Unrelated", Block::blockingAddress}},
        true);
    EXPECT_EQ(Block::installedBlocks(managed),
              (std::vector<std::string>{"com.x.One", "com.x.Two"}));
    EXPECT_TRUE(Block::installedBlocks(dir / "missing.plist").empty());

    Block::removeProfile(dir / "profiles");  // a folder is left alone
    EXPECT_TRUE(std::filesystem::exists(path.value()));
    Block::removeProfile(path.value());
    EXPECT_FALSE(std::filesystem::exists(path.value()));
}

TEST(AppleIntelligenceDownloadBlockTest, StableUUIDsCarryVersionFiveAndTheStandardVariant) {
    for (const std::string seed :
         {"", "a", "local.glimbrook.vavez.orvell.app.apple-intelligence-models"}) {
        const auto uuid = Block::stableUUID(seed);
        ASSERT_EQ(uuid.size(), 36u);
        EXPECT_EQ(uuid[14], '5') << seed;
        EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << seed;
        EXPECT_EQ(uuid, Block::stableUUID(seed));
    }
    // The empty seed: the offset basis 0xcbf29ce484222325 folded into both halves.
    EXPECT_EQ(Block::stableUUID(""), "25232284-E49C-52CB-A523-2284E49CF2CB");
    EXPECT_NE(Block::stableUUID("a"), Block::stableUUID("b"));
}

TEST(AppleIntelligenceAccountsTest, ListsOtherPeopleWithTheirUse) {
    EXPECT_EQ(AppleIntelligenceAccounts::parse(
                  "root 0\n_svc 89\r\nalex 501\r\nsam 502\nonly\nbad x\n", 501),
              std::vector<std::string>{"sam"});
    EXPECT_EQ(AppleIntelligenceAccounts::parse("Jo Ann 600\n", 501),
              std::vector<std::string>{"Jo"});

    testing::TempDir dir;
    const std::string file = "Library/Preferences/com.apple.CloudSubscriptionFeatures.optIn.plist";
    testing::writePropertyList(dir, "on/" + file, {{"Opt_Out_Thing", true}, {"feature", true}},
                               true);
    testing::writePropertyList(dir, "off/" + file, {{"USER_OPTED_OUT", true}, {"x", false}}, false);
    dir.writeFile("broken/" + file, "garbage");
    dir.makeDir("empty/Library/Preferences");
    EXPECT_EQ(AppleIntelligenceAccounts::usage(dir / "on"), Usage::usesAppleIntelligence);
    EXPECT_EQ(AppleIntelligenceAccounts::usage(dir / "off"), Usage::off);
    EXPECT_EQ(AppleIntelligenceAccounts::usage(dir / "broken"), Usage::unknown);
    EXPECT_EQ(AppleIntelligenceAccounts::usage(dir / "empty"), Usage::off);
    EXPECT_EQ(AppleIntelligenceAccounts::usage(dir / "nobody"), Usage::unknown);
}

TEST(AppleIntelligenceAliasLanguageTest, PicksTheBestDefinedLanguageValue) {
    EXPECT_EQ(Language::candidates("en-GB"),
              (std::vector<std::string>{"language_en_GB", "language_en"}));
    EXPECT_EQ(Language::candidates("fr"), std::vector<std::string>{"language_fr"});
    EXPECT_TRUE(Language::candidates("").empty());
    const auto defined = [](std::set<std::string> values) {
        return [values](const std::string&) { return values; };
    };
    EXPECT_EQ(Language::value("k", "en-GB", defined({"language_en_GB", "language_en_US"})),
              "language_en_GB");
    EXPECT_EQ(Language::value("k", "en-GB", defined({"language_en", "language_fr"})),
              "language_en");
    EXPECT_EQ(Language::value("k", "en-GB", defined({"language_fr"})), "language_en");
    EXPECT_EQ(Language::value("k", "123", defined({"language_fr"})), "language_en");
    EXPECT_EQ(Language::value("k", std::nullopt, defined({"language_fr"})), "language_en");

    testing::TempDir dir;
    dir.writeFile("Alias/language_de.plist", "");
    dir.writeFile("Alias/language_it.plist.bak", "");
    dir.writeFile("Alias/.plist", "");
    EXPECT_EQ(Language::defined("Alias", dir.path()), (std::set<std::string>{"", "language_de"}));
    EXPECT_TRUE(Language::defined("Missing", dir.path()).empty());

    int asked = 0;
    const auto& spatial = AppleIntelligenceCatalog::sets()[4];
    EXPECT_EQ(spatial.recovery.resolvedUsageAliases([&](const std::string&) {
        ++asked;
        return std::string("x");
    }),
              (std::map<std::string, std::string>{{"spatialPhotos.relive.main", "default"}}));
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace vorlo
