/*
 * Replays measuring events into one state and checks the rules for folding them, then parses
 * Steam's library list and game manifests from text. The first test applies its events one after
 * another to the same object, so each check depends on the events before it.
 */
#include <gtest/gtest.h>

#include "core/StorageOverview/EverythingElseMeasurement.hpp"
#include "core/StorageOverview/SteamLibraryFolders.hpp"

namespace vorlo {
namespace {

using Event = EverythingElseMeasureEvent;

EverythingElseMeasureRoot root(const std::string& url,
                               EverythingElseGroup group = EverythingElseGroup::documents) {
    return {group, url, EverythingElseMeasureRoot::Kind::children(), false};
}

TEST(EverythingElseMeasurement, EventsFoldIntoOneState) {
    EverythingElseMeasurement m(ScanAccess::full);
    const auto a = root("/a");
    const auto b = root("/b");
    const auto c = root("/c", EverythingElseGroup::appData);
    const auto d = root("/d", EverythingElseGroup::appData);
    // With nothing planned the fraction is 0, and no group counts as finished.
    EXPECT_EQ(m.walkFraction(), 0);
    EXPECT_EQ(m.walkCeiling(), 0);
    EXPECT_FALSE(m.currentRoot());
    EXPECT_FALSE(m.hasFinished(EverythingElseGroup::documents));

    m.apply({Event::Planned{{a, b, c, d}}});
    // Progress keeps its highest value and is capped at 1: 0.4 after 0.6 changes nothing, and 1.7
    // is stored as 1.
    m.apply({Event::Progress{a, 0.6}});
    m.apply({Event::Progress{a, 0.4}});
    EXPECT_EQ(m.rootProgress.at(a), 0.6);
    m.apply({Event::Progress{b, 1.7}});
    EXPECT_EQ(m.rootProgress.at(b), 1);

    m.apply({Event::Measured{EverythingElseMeasuredRoot(a, 5)}});
    // A second result for the same root replaces the first instead of adding to it.
    m.apply({Event::Measured{EverythingElseMeasuredRoot(a, 7)}});
    ASSERT_EQ(m.measuredRoots.size(), 1u);
    EXPECT_EQ(m.measuredRoots[0].totalBytes(), 7);
    m.apply({Event::Progress{b, 0.5}});
    EXPECT_EQ(m.currentRoot(), b);
    EXPECT_DOUBLE_EQ(m.walkFraction(), (1 + 1.0) / 4);  // b's progress never went back
    EXPECT_DOUBLE_EQ(m.walkCeiling(), 0.5);

    // A locked root goes to its own list, once even if reported twice, and not among the skipped
    // ones.
    m.apply({Event::Skipped{c, true}});
    m.apply({Event::Skipped{c, true}});
    EXPECT_EQ(m.lockedRoots.size(), 1u);
    EXPECT_TRUE(m.skippedRoots.empty());
    m.apply({Event::Skipped{d, false}});
    EXPECT_TRUE(m.hasFinished(EverythingElseGroup::appData));
    // One locked root is enough to lock the group, though d was skipped unlocked.
    EXPECT_TRUE(m.isLocked(EverythingElseGroup::appData));
    EXPECT_FALSE(m.hasFinished(EverythingElseGroup::documents));
    EXPECT_TRUE(m.hasFinished(EverythingElseGroup::developer));  // nothing planned for it
    EXPECT_EQ(m.plannedGroups(),
              (std::vector{EverythingElseGroup::appData, EverythingElseGroup::documents}));
    // Just appData counts: documents still waits for b, and groups without planned roots are left
    // out.
    EXPECT_EQ(m.finishedGroupCount(), 1);
    EXPECT_FALSE(m.hasFinished(EverythingElseGroup::trash));

    m.apply({Event::MacOS{-5}});
    EXPECT_EQ(m.macOSBytes, 0);
    m.apply({Event::SteamGames{{{"1", "Old", "/g"}}}});
    m.apply({Event::SteamGames{{{"2", "New", "/g"}}}});
    EXPECT_EQ(m.steamGames.at("/g").name, "New");

    m.apply({Event::Planned{{a, b}}});
    EXPECT_EQ(m.measuredRoots.size(), 1u);
    m.isComplete = true;
    EXPECT_TRUE(m.hasFinished(EverythingElseGroup::trash));
    // Completion overrides the sum, as b never got a result.
    EXPECT_EQ(m.walkFraction(), 1);
}

TEST(SteamLibraryFolders, LibraryListAndManifests) {
    // The capital Path, the relative path, the line with two values and the repeated Steam folder
    // are dropped. Each escaped backslash pair becomes one, so four in the text end up as two.
    const std::string vdf =
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/Users/me/Library/Application "
        "Support/Steam\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/Volumes/Games\\\\\\\\Lib\"\n"
        "\t\t\"Path\"\t\t\"/Volumes/Other\"\n\t\t\"path\"\t\"relative/lib\"\n"
        "\t\t\"path\"\t\"/a\"\t\"/b\"\n\t}\n\t\"2\"\n\t{\n\t\t\"path\"\t\t\"/Users/me/Library/"
        "Application Support/Steam\"\n\t}\n}\n";
    EXPECT_EQ(SteamLibraryFolders::libraryRoots(vdf),
              (std::vector<std::string>{"/Users/me/Library/Application Support/Steam",
                                        "/Volumes/Games\\\\Lib"}));

    const std::string common = "/Volumes/Games/SteamLibrary/steamapps/common";
    auto game = SteamGame::parse(
        "\"AppState\"\n{\n\t\"appid\"\t\t\"10\"\n\t\"name\"\t\t\"\"\n\t\"installdir\"\t\t\"Old\"\n"
        "\t\"UserConfig\"\n\t{\n\t\t\"installdir\"\t\t\"My Game\"\n\t}\n}\n",
        common);
    ASSERT_TRUE(game);
    // The later installdir wins, even inside a nested block.
    EXPECT_EQ(game->installPath, common + "/My Game");
    EXPECT_EQ(game->name, "");
    // An empty install folder or a missing app id gives no game, whereas the empty name above is
    // accepted.
    EXPECT_FALSE(
        SteamGame::parse("\"appid\" \"10\"\n\"name\" \"x\"\n\"installdir\" \"\"\n", common));
    EXPECT_FALSE(SteamGame::parse("\"name\" \"x\"\n\"installdir\" \"y\"\n", common));
}

}  // namespace
}  // namespace vorlo
