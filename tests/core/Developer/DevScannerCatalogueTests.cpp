/*
 * Checks the developer cache catalogue and the finders behind it against a temporary home folder.
 * The fixture supplies the tree (root) and the home path; a test creates folders there, calls a
 * static DevScanner function and compares exact paths. Several expected paths are not created by
 * the test that expects them, so the checks also pin which paths are listed without looking at the
 * disk. A finder's result depends on what its test has put in the tree up to that call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/Developer/DevScanFixture.hpp"
#include "core/Developer/DevScanner.hpp"

using namespace vorlo;
namespace fs = std::filesystem;

namespace {

class DevScannerCatalogue : public vorlo::testing::DevScanFixture {
  protected:
    // A repeated label overwrites the earlier row, so the map would end up smaller than the
    // catalogue; the first test relies on that.
    std::map<std::string, std::vector<std::string>> rowsByLabel() {
        std::map<std::string, std::vector<std::string>> rows;
        for (const auto& row : DevScanner::globalCacheDefinitions()) {
            rows[row.label] = row.paths;
        }
        return rows;
    }
};

}  // namespace

TEST_F(DevScannerCatalogue, AnEmptyHomeGivesTheFullCatalogueWithItsFixedPaths) {
    const auto rows = DevScanner::globalCacheDefinitions();
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows.front().label, "Xcode Derived Data");
    EXPECT_EQ(rows.front().paths,
              std::vector<std::string>{home + "/Library/Developer/Xcode/DerivedData"});
    EXPECT_EQ(rows[58].label, "Electron App Caches");
    EXPECT_EQ(rows[59].label, "Antigravity Browser Cache");
    EXPECT_TRUE(rows[59].paths.empty());

    // Indexing a map with an unknown label inserts an empty vector. A label missing from the
    // catalogue would therefore pass an empty() check, but it would also raise the final count
    // from 60 to 61.
    auto byLabel = rowsByLabel();
    EXPECT_EQ(byLabel["Gradle Logs and Temp Files"],
              std::vector<std::string>{home + "/.gradle/.tmp"});
    EXPECT_EQ(byLabel["Ruby Gems"], std::vector<std::string>{home + "/.gem/specs"});
    EXPECT_TRUE(byLabel["JetBrains Cache"].empty());
    EXPECT_TRUE(byLabel["Clang Module Cache"].empty());  // no per-user cache folder here
    EXPECT_EQ(byLabel["Expo Cache"].size(), 7u);
    EXPECT_EQ(byLabel["Zsh Cache"],
              (std::vector<std::string>{home + "/.zsh_sessions", home + "/.zcompdump"}));
    // Every label is its row's name only once.
    EXPECT_EQ(byLabel.size(), 60u);
}

TEST_F(DevScannerCatalogue, FindersLookOnlyAtWhatTheyRecognise) {
    for (const char* name : {"8.5", "7.6.1", ".hidden", "registry.bin"}) {
        root.makeDir(std::string("home/.gradle/daemon/") + name);
    }
    // All four entries are folders, so the name alone rules out .hidden and registry.bin. The
    // versions come back sorted, although 8.5 was created first, and .tmp follows them without
    // having been created here.
    EXPECT_EQ(DevScanner::gradleLeftoverPaths(home),
              (std::vector<std::string>{home + "/.gradle/daemon/7.6.1",
                                        home + "/.gradle/daemon/8.5", home + "/.gradle/.tmp"}));

    // Of the three folders in the product, LocalHistory must stay out of the result. The stray
    // file sits where product folders are expected and must not be taken for one.
    root.makeDir("home/Library/Caches/JetBrains/IntelliJIdea2024.1/caches");
    root.makeDir("home/Library/Caches/JetBrains/IntelliJIdea2024.1/index");
    root.makeDir("home/Library/Caches/JetBrains/IntelliJIdea2024.1/LocalHistory");
    root.writeFile("home/Library/Caches/JetBrains/stray.txt", "x");
    const std::string product = home + "/Library/Caches/JetBrains/IntelliJIdea2024.1";
    EXPECT_EQ(DevScanner::jetBrainsCachePaths(home),
              (std::vector<std::string>{product + "/caches", product + "/index"}));

    root.makeDir("home/.gem/ruby/3.2.0");
    root.makeDir("home/.gem/ruby/2.6.0");
    // The versions are sorted, and each gets "/cache" appended although neither cache folder was
    // made.
    EXPECT_EQ(DevScanner::gemDownloadCachePaths(home),
              (std::vector<std::string>{home + "/.gem/specs", home + "/.gem/ruby/2.6.0/cache",
                                        home + "/.gem/ruby/3.2.0/cache"}));
}

TEST_F(DevScannerCatalogue, AGradleRootLinkedIntoAProtectedLocationYieldsNothing) {
    root.makeDir("home/Library/Mail/gradle/daemon/8.5");
    fs::create_directory_symlink(home + "/Library/Mail/gradle", home + "/.gradle");
    // The daemon version is reachable through the link, so an empty result shows that the link's
    // target decides. Even the fixed .tmp path is withheld.
    EXPECT_TRUE(DevScanner::gradleLeftoverPaths(home).empty());
}

TEST_F(DevScannerCatalogue, ClaimedPathsAreTheCataloguesExactPathsAndRoots) {
    const auto claimed = DevScanner::claimedGlobalCachePaths();
    // In an empty home the JetBrains finder yields no paths, yet the folder it searches is still
    // claimed.
    EXPECT_TRUE(claimed.count(home + "/Library/Caches/JetBrains"));  // claimed though missing
    EXPECT_TRUE(claimed.count(home + "/.cache/ms-playwright"));
    EXPECT_TRUE(claimed.count(home + "/.npm/_cacache"));
    EXPECT_FALSE(claimed.count(home + "/.npm/_cacache/index-v5"));  // exact paths only
    EXPECT_FALSE(claimed.count(home + "/.local/share/claude/versions"));
}

TEST_F(DevScannerCatalogue, ArchivesAreFoundAtAnyDepthButNotAsFilesOrHidden) {
    struct Case {
        std::vector<std::string> dirs;
        std::vector<std::string> files;
        bool expected;
    };
    const Case cases[] = {
        {{}, {"A/App.xcarchive"}, false},                               // a plain file
        {{"A/.Hidden.xcarchive", ".hidden/App.xcarchive"}, {}, false},  // hidden
        {{"2024-05-01/App 1.xcarchive"}, {}, true},
        {{"2024/05/App.xcarchive/Products"}, {}, true},  // two levels deep
        {{"empty"}, {}, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A numbered folder for each case keeps one case's archives out of the next one's search.
        const std::string folder = root.makeDir("archives" + std::to_string(index++));
        for (const auto& dir : c.dirs) {
            fs::create_directories(folder + "/" + dir);
        }
        for (const auto& file : c.files) {
            // writeFile takes a path relative to the tree's root, so the root and its slash are
            // cut off the absolute folder.
            root.writeFile(folder.substr(root.path().size() + 1) + "/" + file, "x");
        }
        EXPECT_EQ(DevScanner::folderContainsXCArchive(folder), c.expected) << folder;
    }
    EXPECT_FALSE(DevScanner::folderContainsXCArchive(root / "missing"));
}
