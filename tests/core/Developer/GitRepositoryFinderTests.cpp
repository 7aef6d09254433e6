/*
 * Checks how a folder is traced to its git data and to the repository around it. The first test
 * uses a real repository with a linked worktree; the others write .git files and links by hand to
 * reach forms that git itself would rarely produce. Finding the git folder needs a usable target,
 * whereas finding the enclosing repository needs just a .git entry on the way up.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Developer/GitRepositoryFinder.hpp"
#include "support/GitFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Finder = vorlo::GitRepositoryFinder;
using vorlo::testing::TempDir;

TEST(GitRepositoryFinder, RealRepositoryAndWorktree) {
    TempDir dir;
    const std::string repo = dir / "repo";
    vorlo::testing::makeRepository(repo);
    vorlo::testing::addWorktree(repo, dir / "wt", "feature");

    EXPECT_EQ(Finder::gitDirectory(repo), repo + "/.git");
    auto linked = Finder::gitDirectory(dir / "wt");
    ASSERT_TRUE(linked.has_value());
    // Both sides are resolved first, since the path git records in a worktree may spell the same
    // folder differently.
    EXPECT_EQ(fs::canonical(*linked), fs::canonical(repo + "/.git/worktrees/wt"));

    fs::create_directories(dir / "repo/src/deep");
    EXPECT_EQ(Finder::enclosingRepository(dir / "repo/src/deep/../deep"), repo);
    EXPECT_EQ(Finder::enclosingRepository(dir / "wt"), dir / "wt");
    // The path need not exist: the search climbs past missing/file until it meets repo.
    EXPECT_EQ(Finder::enclosingRepository(dir / "repo/missing/file"), repo);
}

TEST(GitRepositoryFinder, GitFileForms) {
    struct Case {
        const char* what;
        std::string contents;
        std::optional<std::string> expected;  // "@" stands for the repository path
    };
    // The keyword is matched without regard to case, blanks around the value are trimmed, and
    // lines before the gitdir line are skipped. An empty value or invalid UTF-8 gives no folder.
    const Case cases[] = {
        {"absolute", "gitdir: /somewhere/.git/worktrees/x\n", "/somewhere/.git/worktrees/x"},
        {"relative", "gitdir: ../main/.git/worktrees/x", "@/../main/.git/worktrees/x"},
        {"case and blanks", "\t GITDIR:\t /abs/path \r\n", "/abs/path"},
        {"later line", "# note\r\n\ngitdir: /second\n", "/second"},
        {"empty value", "gitdir:   \n", std::nullopt},
        {"no gitdir line", "ref: refs/heads/main\n", std::nullopt},
        {"not UTF-8", std::string("gitdir: /a\xff\xfe\n"), std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.writeFile("repo/.git", c.contents);
        std::optional<std::string> expected = c.expected;
        if (expected && (*expected)[0] == '@') {
            // The relative target is joined to the repository without being simplified:
            // "@/../main/.git/worktrees/x" becomes the repository path followed by
            // /../main/.git/worktrees/x.
            expected = dir / "repo" + expected->substr(1);
        }
        EXPECT_EQ(Finder::gitDirectory(dir / "repo"), expected) << c.what;
    }
}

TEST(GitRepositoryFinder, MissingAndLinkedGitEntries) {
    TempDir dir;
    dir.makeDir("plain");
    EXPECT_EQ(Finder::gitDirectory(dir / "plain"), std::nullopt);

    // A ".git" link to a folder is followed for the git folder...
    dir.makeDir("real-git");
    dir.makeDir("linked");
    fs::create_directory_symlink(dir / "real-git", dir / "linked/.git");
    // The link's own path is returned, not that of real-git.
    EXPECT_EQ(Finder::gitDirectory(dir / "linked"), dir / "linked/.git");

    // ...and a dangling one still marks the enclosing repository (not followed),
    // though it names no git folder.
    dir.makeDir("dangling/sub");
    fs::create_symlink(dir / "nowhere", dir / "dangling/.git");
    EXPECT_EQ(Finder::gitDirectory(dir / "dangling"), std::nullopt);
    EXPECT_EQ(Finder::enclosingRepository(dir / "dangling/sub"), dir / "dangling");
}
