#include <gtest/gtest.h>

#include "core/Apps/AppFolderSummary.hpp"
#include "core/Apps/OrphanLeftoverScanPolicy.hpp"

using namespace vorlo;
using SummaryKind = AppFolderSummary::Kind;
using Folder = AppFolderSummary::Folder;

TEST(AppFolderSummary, ListsRootsWithAppsAndEveryAddedFolder) {
    const std::vector<std::string> roots = {"/Applications",
                                            "/Users/ann/Applications",
                                            "/Volumes/Data/Applications",
                                            "/Volumes/Fast/Applications",
                                            "/Apps",
                                            "/Apps/Games"};
    const std::set<std::string> builtIn = {"/Applications", "/Users/ann/Applications"};
    const std::vector<std::string> added = {"/Apps", "/Apps/Games", "/Gone", "/Apps/Games",
                                            "/Users/ann/Applications/Sub"};
    const std::vector<std::string> apps = {"/Users/ann/Applications/A.app",
                                           "/Users/ann/Applications/Sub/B.app",
                                           "/Volumes/Data/Applications/C.app",
                                           "/Apps/Games/D.app",
                                           "/Apps/E.app",
                                           "/Elsewhere/F.app"};
    const auto summary = AppFolderSummary::make(
        apps, roots, builtIn, added, {{"/Volumes/Data/Applications", "Data Drive"}}, "/Users/ann");
    const std::vector<Folder> expected = {
        {"/Users/ann/Applications", "~/Applications", SummaryKind::builtIn, 2, true},
        {"/Volumes/Data/Applications", "Data Drive", SummaryKind::drive, 1, true},
        {"/Apps", "Apps", SummaryKind::added, 1, true},
        {"/Apps/Games", "Games", SummaryKind::added, 1, true},
        {"/Gone", "Gone", SummaryKind::added, 0, false},
        {"/Users/ann/Applications/Sub", "Sub", SummaryKind::added, 0, false},
    };
    EXPECT_EQ(summary.folders, expected);
    EXPECT_TRUE(summary.isWorthShowing());

    const auto drive = AppFolderSummary::make({"/Volumes/Data/Applications/C.app"}, roots, builtIn,
                                              {}, {}, "/Users/ann");
    EXPECT_EQ(drive.folders.at(0).name, "Data");
    EXPECT_TRUE(drive.isWorthShowing());
    const auto builtInOnly =
        AppFolderSummary::make({"/Applications/X.app"}, roots, builtIn, {}, {}, "/Users/ann");
    EXPECT_EQ(builtInOnly.folders.at(0).name, "/Applications");
    EXPECT_FALSE(builtInOnly.isWorthShowing());
    EXPECT_FALSE(AppFolderSummary::make({}, {}, {}, {}, {}, "/Users/ann").isWorthShowing());
}

TEST(OrphanLeftoverScanPolicy, IdentifierShapes) {
    using namespace OrphanLeftoverScanPolicy;
    for (const char* text : {"com.example.editor", "Com.Example", "\xd0\xb0\xd0\xb1.\xd0\xb2"}) {
        EXPECT_TRUE(looksLikeBundleID(text)) << text;
    }
    for (const char* text : {"editor", ".com.example", "com.example.", "com..example", "9lives.app",
                             "com.example editor", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", ""}) {
        EXPECT_FALSE(looksLikeBundleID(text)) << text;
    }
    EXPECT_TRUE(isTeamIdentifier("ABCDE12345"));
    for (const char* text : {"ABCDE1234", "abcde12345", "ABCDE.2345", "ABCDE123456"}) {
        EXPECT_FALSE(isTeamIdentifier(text)) << text;
    }
    EXPECT_TRUE(isAppleIdentifier("com.apple.safari"));
    EXPECT_TRUE(isAppleIdentifier("group.com.apple.notes"));
    EXPECT_FALSE(isAppleIdentifier("com.applesoft.tool"));
    EXPECT_FALSE(isAppleIdentifier("org.example.com.applet"));
}
