/*
 * Checks the order in which a cache folder's first verdict is decided: the user's override, then
 * the bundled database, then the built-in tiers. The fixture supplies a database with one record
 * and temporary home and data folders, and resets both stores so that neither answers from an
 * earlier test. The main test plants one override and runs folder names through the resolver, each
 * settled at one of those stages.
 */
#include <gtest/gtest.h>

#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/ExplanationResolver.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

class Resolver : public ::testing::Test {
  protected:
    void SetUp() override {
        resources.writeFile("explanations.json", R"([
          {"key": "Player", "display_name": "Player Cache", "tag": "medium",
           "explanation": "Streamed songs kept for offline use.", "bundle_ids": ["com.example.Player"]}
        ])");
        Bundle::setResourcesDirectoryForTesting(resources.path());
        Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
        // Both stores are reset once the resources folder is in place and the environment points
        // at the temporary home, which the members below set up before SetUp runs.
        ExplanationDatabase::resetForTesting();
        UserOverridesStore::resetForTesting();
    }
    void TearDown() override {
        Bundle::setPreferredLanguagesForTesting(std::nullopt);
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
        ExplanationDatabase::resetForTesting();
        UserOverridesStore::resetForTesting();
    }

    TempDir resources;
    // Declared before the two environment overrides, whose values are built from it; they are also
    // undone before the folder is deleted.
    TempDir home;
    ScopedEnv homeEnv{"HOME", home.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", home / "data"};
};

}  // namespace

TEST_F(Resolver, OverrideThenDatabaseThenTiers) {
    const std::string caches = home / "Library/Caches";
    // The override is keyed by the folder's full path, and SetUp has reset the store, so the first
    // lookup reads this file.
    home.writeFile("data/local.glimbrook.vavez.orvell.app/user_overrides.json",
                   R"({")" + caches + R"(/com.example.Player": {"originalTag": "medium",
                       "overrideDate": "2025-02-03T10:00:00Z", "overrideTag": "Safe"}})");

    struct Case {
        std::string folderName;
        std::optional<std::string> path;
        SafetyInfo expected;
    };
    // "com.example.player" differs from the overridden path only in letter case. The override does
    // not apply to it, but the database still matches its bundle identifier. "PLAYER" comes
    // without a path, so no override can be found for it. The last three names are unknown to the
    // database and fall through to the tiers.
    const std::vector<Case> cases = {
        // The user's override wins even over a known folder.
        {"com.example.Player",
         caches + "/com.example.Player",
         {SafetyLevel::safe, "Friendly", "You marked this as Safe to Clean.", "", std::nullopt}},
        // Known to the database: its own headline, not the friendly one.
        {"com.example.player",
         caches + "/com.example.player",
         {SafetyLevel::medium, "Player Cache", "Streamed songs kept for offline use.", "",
          std::nullopt}},
        {"PLAYER",
         std::nullopt,
         {SafetyLevel::medium, "Player Cache", "Streamed songs kept for offline use.", "",
          std::nullopt}},
        {"node_modules",
         std::nullopt,
         {SafetyLevel::safe, "Friendly",
          "This is a known cache folder that apps or developer tools recreate automatically.", "",
          std::nullopt}},
        {"com.dropbox.client2",
         caches + "/com.dropbox.client2",
         {SafetyLevel::medium, "Friendly",
          "This folder may involve synced or user-facing app data. Deleting it can be safe, but "
          "it may cause inconvenience.",
          "", std::nullopt}},
        {"com.example.Mystery",
         caches + "/com.example.Mystery",
         {SafetyLevel::unknown, "Friendly",
          "We could not identify this folder. We recommend leaving it alone.", "", std::nullopt}},
    };
    const DeletionGate gate;  // no case needs a feature area's answer
    for (const auto& c : cases) {
        // "Friendly" is the caller's own name for the folder. It becomes the headline for
        // overrides and tiers, whereas a database record brings its own.
        EXPECT_EQ(ExplanationResolver::initialSafetyForCacheFolder(c.folderName, "Friendly", c.path,
                                                                   gate),
                  c.expected)
            << c.folderName;
    }
}

TEST_F(Resolver, TierVerdictsCarryTheLevelsExplanation) {
    // The unknown level shares its wording with unsureExplanation, and the literal text is pinned
    // below so that the two cannot change together unnoticed.
    EXPECT_EQ(ExplanationResolver::tierSafetyInfo(SafetyLevel::unknown, "Thing"),
              (SafetyInfo{SafetyLevel::unknown, "Thing", ExplanationResolver::unsureExplanation(),
                          "", std::nullopt}));
    EXPECT_EQ(ExplanationResolver::unsureExplanation(),
              "We could not identify this folder. We recommend leaving it alone.");
}
