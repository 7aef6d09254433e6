/*
 * Checks that the folder lookups read the environment anew at each call, and that a UUID survives
 * the trip to text and back.
 */
#include <gtest/gtest.h>

#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UUID/UUID.hpp"
#include "support/TempDir.hpp"

namespace SF = vorlo::StandardFolders;
using vorlo::testing::ScopedEnv;

TEST(StandardFolders, FollowTheEnvironmentOnEveryCall) {
    {
        ScopedEnv home("HOME", "/fixture/home/");
        // An empty value counts as unset here, so the result is built from HOME plus .local/share.
        ScopedEnv data("XDG_DATA_HOME", "");
        ScopedEnv tmp("TMPDIR", "/fixture/tmp/");
        EXPECT_EQ(SF::home(), "/fixture/home");
        EXPECT_EQ(SF::applicationSupport(), "/fixture/home/.local/share");
        EXPECT_EQ(SF::temporary(), "/fixture/tmp");
    }
    ScopedEnv relativeHome("HOME", "not/absolute");
    EXPECT_TRUE(SF::home().starts_with("/")) << "falls back to the password database";
    ScopedEnv data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(SF::applicationSupport(), "/data");
}

TEST(UUID, RandomIdentifiersRoundTripThroughTheirText) {
    auto a = vorlo::UUID::random();
    auto b = vorlo::UUID::random();
    EXPECT_NE(a, b);
    std::string text = a.uuidString();
    ASSERT_EQ(text.size(), 36u);
    // The version digit opens the third group: 8 digits, a dash, 4 digits and a dash put it at
    // index 14.
    EXPECT_EQ(text[14], '4') << "version 4";
    EXPECT_EQ(vorlo::UUID::fromString(text), a);
    EXPECT_EQ(vorlo::UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->uuidString(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Refused in turn: empty text, no dashes, a digit short, a letter outside hex, and a dash one
    // place early, which still makes 36 characters.
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_EQ(vorlo::UUID::fromString(bad), std::nullopt) << bad;
    }
}
