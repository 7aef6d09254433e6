/*
 * Checks the labels that rows show for paths and the menu entries that reveal or copy locations.
 * The menu tests swap the process-wide effects for recorders, so running an entry's action appends
 * to a list instead of reaching Finder or the clipboard. HOME is set in both parts because the
 * labels depend on it.
 */
#include <gtest/gtest.h>

#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;

TEST(PathLabels, RowsShowPathsUnderTheHomeAbbreviatedAndTheirFolderShortly) {
    ScopedEnv home("HOME", "/Users/ann/");
    EXPECT_EQ(displayDirectoryPath("/Users/ann/Documents/./a.txt"), "~/Documents/a.txt");
    EXPECT_EQ(displayDirectoryPath("/Users/ann"), "~");
    EXPECT_EQ(displayDirectoryPath("/Users/annex/x"), "/Users/annex/x");

    // A label names the folder that holds the item, not the item. Under the home it gives at most
    // the last two folder names: Library/Caches/com.example/data lies in
    // Library/Caches/com.example, which leaves Caches and com.example. Outside the home the
    // folder's path is given in full.
    const std::vector<std::pair<std::string, std::string>> labels = {
        {"/Users/ann/Library/Caches", "Library"},
        {"/Users/ann/report.pdf", "Home folder"},
        {"/Applications/Tool.app", "/Applications"},
        {"/Users/ann/Library/Caches/com.example/data", "Caches \u203A com.example"},
        {"/Users/annex/file", "/Users/annex"},
        {"/file", "/"},
    };
    for (const auto& [path, label] : labels) {
        EXPECT_EQ(shortLocationLabel(path), label) << path;
    }
}

class FinderRevealMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = FinderReveal::effects();
        // These lambdas capture the fixture, so TearDown has to put the saved effects back before
        // the fixture is destroyed.
        FinderReveal::effects() = {[this](const std::vector<std::string>& paths,
                                          std::function<void()>) { revealed_.push_back(paths); },
                                   [this](const std::string& text) { copied_.push_back(text); }};
    }
    void TearDown() override { FinderReveal::effects() = saved_; }

    FinderReveal::Effects saved_;
    std::vector<std::vector<std::string>> revealed_;
    std::vector<std::string> copied_;
    ScopedEnv home_{"HOME", "/Users/ann"};
};

TEST_F(FinderRevealMenu, SeveralLocationsGiveASubmenuLargestFirstAndCopyPaths) {
    // The sizes are given out of order, and one path ends in a slash, which is gone from the
    // title, the revealed path and the copied text.
    const auto entries = FinderReveal::menuEntries({{"/Users/ann/small", 5},
                                                    {"/Users/ann/none", std::nullopt},
                                                    {"/Users/ann/big/", 9},
                                                    {"/Users/ann/zero", 0}});
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[0].isSubmenu());
    EXPECT_EQ(entries[0].title, "Show in Finder");
    std::vector<std::string> titles;
    for (const auto& entry : entries[0].submenu) {
        titles.push_back(entry.title);
    }
    // Equal sizes (absent counts as 0) keep their given order; no size, no figure.
    EXPECT_EQ(titles, (std::vector<std::string>{"~/big \u2014 9 bytes", "~/small \u2014 5 bytes",
                                                "~/none", "~/zero"}));
    entries[0].submenu[0].action();
    EXPECT_EQ(revealed_, (std::vector<std::vector<std::string>>{{"/Users/ann/big"}}));

    // The copied text follows the sorted order of the submenu, one path a line, with no newline
    // after the last.
    EXPECT_EQ(entries[1].title, "Copy Paths");
    entries[1].action();
    EXPECT_EQ(copied_, (std::vector<std::string>{
                           "/Users/ann/big\n/Users/ann/small\n/Users/ann/none\n/Users/ann/zero"}));
}

TEST_F(FinderRevealMenu, OneLocationGivesPlainActionsAndNoneGivesNothing) {
    const auto entries = FinderReveal::menuEntries({{"/tmp/x", 10}});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].isSubmenu());
    EXPECT_EQ(entries[0].title, "Show in Finder");
    EXPECT_EQ(entries[1].title, "Copy Path");
    entries[0].action();
    entries[1].action();
    EXPECT_EQ(revealed_.size(), 1u);
    EXPECT_EQ(copied_, std::vector<std::string>{"/tmp/x"});

    EXPECT_TRUE(FinderReveal::menuEntries({}).empty());
    // Copying an empty list must not call the copy effect at all, so the count stays at the one
    // copy made above.
    FinderReveal::copyPaths({});
    EXPECT_EQ(copied_.size(), 1u);
}
