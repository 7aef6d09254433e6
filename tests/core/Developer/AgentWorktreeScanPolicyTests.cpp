/*
 * Checks which folders count as worktrees made by coding agents and which of those may be offered
 * for removal. The plain tests lay out small folder trees in a temporary home and ask one path
 * check at a time, from the pure look of a path up to what is really on disk. The fixture further
 * down has git make one repository with six worktrees, then damages some of the repository's
 * records and supplies process and window facts by hand. Its tests run the orphan listing and the
 * trash check against that shared state, so a change in the setup shifts several expected lists at
 * once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Developer/AgentWorktreeScanPolicy.hpp"
#include "support/GitFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace WorktreePolicy = vorlo::AgentWorktreeScanPolicy;
using vorlo::FakeProcessTable;
using vorlo::testing::TempDir;

TEST(AgentWorktreeScanPolicy, HomeRootWhitelist) {
    TempDir home;
    const std::string h = home.path();
    // In the home roots ".git" may be a file, as in "one", or a folder, as in "two". Both rows
    // expect true.
    home.writeFile(".cursor/worktrees/one/.git", "gitdir: /x\n");
    home.makeDir(".cursor/worktrees/proj/two/.git");
    // This one has a ".git" of its own, so only its depth can rule it out: "proj/two/three" is
    // three levels below the root, and two is the limit.
    home.makeDir(".cursor/worktrees/proj/two/three/.git");
    home.makeDir(".cursor/worktrees/.hidden/.git");
    home.makeDir(".cursor/worktrees/proj/.hidden2/.git");
    home.makeDir(".codex/worktrees/nogit");
    home.makeDir("elsewhere/real/.git");
    // The target holds a real ".git" and the link sits at an allowed depth, so the refusal can
    // only come from the link itself.
    fs::create_directory_symlink(h + "/elsewhere/real", h + "/.cursor/worktrees/linked");
    // A root that is itself a link.
    home.makeDir("t3-real/wt/.git");
    // The parent has to exist first, because creating a link does not create the folders above it.
    home.makeDir(".t3");
    fs::create_directory_symlink(h + "/t3-real", h + "/.t3/worktrees");

    struct Case {
        std::string relative;
        bool expected;
    };
    const Case cases[] = {
        {".cursor/worktrees/one", true},
        {".cursor/worktrees/proj/two", true},
        {".cursor/worktrees/proj/two/three", false},  // three levels down
        {".cursor/worktrees/.hidden", false},
        {".cursor/worktrees/proj/.hidden2", false},
        {".cursor/worktrees", false},         // the root itself
        {".codex/worktrees/nogit", false},    // no ".git"
        {".cursor/worktrees/linked", false},  // reached through a link
        {".t3/worktrees/wt", false},          // the root is a link
        {"elsewhere/real", false},
    };
    // Each row is joined to the home path. The message prints the relative part, since the
    // temporary prefix differs from run to run.
    for (const auto& c : cases) {
        EXPECT_EQ(WorktreePolicy::isWhitelistedHomeRootPath(h + "/" + c.relative, h), c.expected)
            << c.relative;
    }
}

// Inside a project the rules are tighter than in the home roots. The worktree must lie directly
// below ".claude/worktrees", its ".git" must be a regular file, and no link may lead to it.
TEST(AgentWorktreeScanPolicy, ProjectWorktreeWhitelist) {
    TempDir home;
    const std::string h = home.path();
    home.writeFile("dev/app/.claude/worktrees/good/.git", "gitdir: /x\n");
    home.makeDir("dev/app/.claude/worktrees/folder-git/.git");
    // Has a valid ".git" file, so the expected refusal rests on the depth alone: "good/deeper" is
    // two levels below the root where one is allowed.
    home.writeFile("dev/app/.claude/worktrees/good/deeper/.git", "gitdir: /x\n");
    home.writeFile("dev/app/.claude/worktrees/.hidden/.git", "gitdir: /x\n");
    // Two fragments: the last one judges.
    home.writeFile("dev/app/.claude/worktrees/outer/.claude/worktrees/inner/.git", "gitdir: /x\n");
    // A valid worktree in its own place. The table asks for it through "dev/linked", so a link in
    // the middle of the path is enough to refuse it.
    home.writeFile("elsewhere/.claude/worktrees/real/.git", "gitdir: /x\n");
    fs::create_directory_symlink(h + "/elsewhere", h + "/dev/linked");
    // The link's target is the valid ".git" file of "good". A check that followed links would see
    // a regular file and accept the folder.
    home.makeDir("dev/app/.claude/worktrees/linkgit");
    fs::create_symlink(h + "/dev/app/.claude/worktrees/good/.git",
                       h + "/dev/app/.claude/worktrees/linkgit/.git");

    struct Case {
        std::string relative;
        bool expected;
    };
    const Case cases[] = {
        {"dev/app/.claude/worktrees/good", true},
        {"dev/app/.claude/worktrees/folder-git", false},
        {"dev/app/.claude/worktrees/good/deeper", false},
        {"dev/app/.claude/worktrees/.hidden", false},
        {"dev/app/.claude/worktrees/outer/.claude/worktrees/inner", true},
        {"dev/linked/.claude/worktrees/real", false},
        {"dev/app/.claude/worktrees/linkgit", false},  // ".git" is a link, not a file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorktreePolicy::isWhitelistedProjectWorktreePath(h + "/" + c.relative, h),
                  c.expected)
            << c.relative;
    }
    // The same layout outside the home is refused: the path is well formed, but it does not lie
    // below h.
    TempDir outside;
    outside.writeFile("p/.claude/worktrees/x/.git", "gitdir: /x\n");
    EXPECT_FALSE(
        WorktreePolicy::isWhitelistedProjectWorktreePath(outside / "p/.claude/worktrees/x", h));
}

// Nothing is created on disk here, so the answers follow from the spelling of the path and the
// given home. That makes this test wider than the whitelists: a hidden name passes, and so does a
// project worktree outside the home.
TEST(AgentWorktreeScanPolicy, ShapeTest) {
    struct Case {
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {"/Users/u/.codex/worktrees/a", true},
        {"/Users/u/.codex/worktrees/a/b/", true},  // trailing "/" dropped
        {"/Users/u/.codex/worktrees/a/b/c", false},
        // The home-root row decides; the project form is not consulted.
        {"/Users/u/.codex/worktrees/a/b/.claude/worktrees/x", false},
        {"/Users/u/.codex/worktrees", false},
        {"/Users/u/conductor/workspaces/x/.hidden", true},  // no hidden-name check here
        {"/Users/u/dev/app/.claude/worktrees/x", true},
        {"/elsewhere/.claude/worktrees/x", true},
        {"/Users/u/dev/app/.claude/worktrees/x/y", false},
        {"/Users/u/dev/app/.claude/worktrees", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorktreePolicy::looksLikeAgentWorktreePath(c.path, "/Users/u"), c.expected)
            << c.path;
    }
}

// The project list is gathered from the keys of "projects" and the lists in "githubRepoPaths".
// None of the named folders is created, so a path need not exist to be listed.
TEST(AgentWorktreeScanPolicy, AgentProjectsFromTheConfigurationFile) {
    TempDir home;
    const std::string h = home.path();
    // Traced through: "/dev//a/./x/.." is cleaned to "/dev/a", "~/dev/c" gets the home put in
    // front, and "/dev/b", named twice, appears once. The home itself and "/opt/outside" are
    // dropped. The list holding a 3 is dropped whole, so "/dev/d" is missing although it is a
    // proper string.
    home.writeFile(".claude.json", R"({
        "projects": {")" + h + R"(/dev/b": {}, ")" +
                                       h + R"(": {}, "/opt/outside": {},
                     ")" + h + R"(/dev//a/./x/..": {}},
        "githubRepoPaths": {"org/b": [")" +
                                       h + R"(/dev/b", "~/dev/c"],
                            "org/bad": [")" +
                                       h + R"(/dev/d", 3], "org/odd": "not a list"}
    })");
    EXPECT_EQ(WorktreePolicy::claudeCodeProjects(h),
              (std::vector<std::string>{h + "/dev/a", h + "/dev/b", h + "/dev/c"}));

    // Text that is no JSON, a top level that is no object and a "projects" of the wrong type each
    // give an empty list instead of an error.
    for (const char* bad : {"not json", "[1, 2]", "{\"projects\": []}"}) {
        home.writeFile(".claude.json", bad);
        EXPECT_TRUE(WorktreePolicy::claudeCodeProjects(h).empty()) << bad;
    }
    // A missing file counts as having no projects.
    fs::remove(h + "/.claude.json");
    EXPECT_TRUE(WorktreePolicy::claudeCodeProjects(h).empty());
}

TEST(AgentWorktreeScanPolicy, CandidatesAreLeavesNotTheirParents) {
    TempDir home;
    const std::string h = home.path();
    home.makeDir("conductor/workspaces/group/a/.git");
    home.makeDir("conductor/workspaces/group/b/.git");
    // "group" has a ".git" of its own, yet only "a" and "b" are returned. "solo" has no such
    // children and is returned itself.
    home.makeDir("conductor/workspaces/group/.git");  // its children win
    home.makeDir("conductor/workspaces/solo/.git");
    home.makeDir("conductor/workspaces/empty");
    home.writeFile("conductor/workspaces/afile", "");
    // This ".git" is a folder, which the project whitelist refuses, and still "w1" is a candidate.
    // Being listed here is therefore not yet permission to remove.
    home.makeDir("dev/app/.claude/worktrees/w1/.git");
    home.makeDir("dev/app/.claude/worktrees/w1/sub/.git");  // not a direct child
    // The second project does not exist and adds nothing. The result is compared as an ordered
    // list, with the home roots before the project worktrees.
    EXPECT_EQ(WorktreePolicy::candidates(h, {h + "/dev/app", h + "/dev/none"}),
              (std::vector<std::string>{
                  h + "/conductor/workspaces/group/a", h + "/conductor/workspaces/group/b",
                  h + "/conductor/workspaces/solo", h + "/dev/app/.claude/worktrees/w1"}));
}

// Real worktrees made by git in a fixture home; liveness from a fixed
// process table.
class AgentWorktreeLiveness : public ::testing::Test {
  protected:
    // The order matters: the worktrees need the repository, and the records can be damaged only
    // after git has written them. At the end "kept" is registered, "gone" and "agent" are plain
    // orphans, and "busy", "opened" and "locked" each have one further reason to stay.
    void SetUp() override {
        h = home.path();
        vorlo::testing::makeRepository(h + "/src/repo");
        for (const char* name : {"kept", "gone", "busy", "locked", "opened"}) {
            vorlo::testing::addWorktree(h + "/src/repo", h + "/.cursor/worktrees/repo/" + name,
                                        name);
        }
        vorlo::testing::addWorktree(h + "/src/repo", h + "/src/repo/.claude/worktrees/agent",
                                    "agent");
        // Makes the repository a known project. Without this entry the "agent" worktree inside it
        // would not be looked for.
        home.writeFile(".claude.json", R"({"projects": {")" + h + R"(/src/repo": {}}})");
        // Orphan all but "kept": the repository forgets them.
        for (const char* name : {"gone", "busy", "opened", "agent"}) {
            // Only the record inside the repository goes. The worktree folder stays, and its
            // ".git" file now points at a folder that no longer exists.
            fs::remove_all(h + "/src/repo/.git/worktrees/" + std::string(name));
        }
        // "locked": its back pointer names another file, and a git operation
        // holds a lock in its git folder.
        std::ofstream(h + "/src/repo/.git/worktrees/locked/gitdir", std::ios::trunc)
            << h + "/src/repo/.git/HEAD";
        std::ofstream(h + "/src/repo/.git/worktrees/locked/index.lock") << "";
    }

    // Builds the facts of a readable machine: the given working directories, and "opened" as an
    // open workspace in each case. Assigning the optional is what marks the process table as read,
    // even when the set is empty.
    WorktreePolicy::LiveContext liveWith(std::set<std::string> directories) {
        WorktreePolicy::LiveContext live;
        live.processWorkingDirectories = std::move(directories);
        live.openWorkspacePaths = {h + "/.cursor/worktrees/repo/opened"};
        return live;
    }

    TempDir home;
    // Empty until SetUp fills it.
    std::string h;
};

TEST_F(AgentWorktreeLiveness, OnlyUnusedOrphansAreOffered) {
    auto projects = WorktreePolicy::claudeCodeProjects(h);
    ASSERT_EQ(projects, std::vector<std::string>{h + "/src/repo"});
    // The process stands in "busy/src", below the worktree and not at its top, and that already
    // counts as use. "/usr" is unrelated and must not protect anything.
    auto live = liveWith({h + "/.cursor/worktrees/repo/busy/src", "/usr"});
    // Of the six worktrees four drop out: "kept" is registered, "busy" holds a process, "opened"
    // is open in an editor and "locked" has a git lock.
    EXPECT_EQ(WorktreePolicy::orphanedWorktrees(h, projects, live),
              (std::vector<std::string>{h + "/.cursor/worktrees/repo/gone",
                                        h + "/src/repo/.claude/worktrees/agent"}));
    EXPECT_TRUE(WorktreePolicy::hasGitLock(h + "/.cursor/worktrees/repo/locked"));
    // The git folder of "gone" was removed in SetUp, so this also covers a worktree whose ".git"
    // file leads nowhere: it has no lock.
    EXPECT_FALSE(WorktreePolicy::hasGitLock(h + "/.cursor/worktrees/repo/gone"));

    // Without the process table nothing is offered, whatever the registration.
    WorktreePolicy::LiveContext unreadable;
    // A default context has no value for the working directories, which means unknown and not
    // empty. Unknown counts as in use, so even the plain orphan "gone" is held back.
    EXPECT_TRUE(WorktreePolicy::orphanedWorktrees(h, projects, unreadable).empty());
    EXPECT_TRUE(WorktreePolicy::isLive(h + "/.cursor/worktrees/repo/gone", unreadable));
}

// A repository record a crash left as zeros, or with a NUL before the right
// path, names no path: its worktree, still holding uncommitted work, is no
// orphan beside the real ones.
TEST_F(AgentWorktreeLiveness, AWorktreeWhoseRecordHoldsANulIsNotOffered) {
    // What a sound record for "prefixed" contains. The test writes it behind one NUL byte, so the
    // right path is present but the record as a whole is unusable.
    const std::string right = h + "/.cursor/worktrees/repo/prefixed/.git";
    for (const char* name : {"zeros", "prefixed"}) {
        vorlo::testing::addWorktree(h + "/src/repo", h + "/.cursor/worktrees/repo/" + name, name);
        home.writeFile(".cursor/worktrees/repo/" + std::string(name) + "/draft.txt", "unsaved");
    }
    // The length is given explicitly, because a string built from a literal would end at the first
    // NUL.
    home.writeFile("src/repo/.git/worktrees/zeros/gitdir", std::string(4096, '\0'));
    home.writeFile("src/repo/.git/worktrees/prefixed/gitdir", std::string(1, '\0') + right);
    auto live = liveWith({h + "/.cursor/worktrees/repo/busy/src"});
    // The same two orphans as without the damaged records. Neither "zeros" nor "prefixed" may join
    // them, although their records do not name them properly.
    EXPECT_EQ(WorktreePolicy::orphanedWorktrees(h, WorktreePolicy::claudeCodeProjects(h), live),
              (std::vector<std::string>{h + "/.cursor/worktrees/repo/gone",
                                        h + "/src/repo/.claude/worktrees/agent"}));
}

// This check gets only a path and the home, with no prepared project list or live context. An
// earlier scan result therefore cannot be handed in.
TEST_F(AgentWorktreeLiveness, TrashBoundaryNeedsAnOrphanNow) {
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {h + "/.cursor/worktrees/repo/gone", true},
        {h + "/src/repo/.claude/worktrees/agent", true},
        {h + "/.cursor/worktrees/repo/kept", false},  // still registered
        {h + "/src/repo", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorktreePolicy::passesImmediateTrashBoundary(c.path, h), c.expected) << c.path;
    }
}

TEST_F(AgentWorktreeLiveness, LiveContextReadsProcessesAndEditorWindows) {
    home.writeFile("Library/Application Support/Cursor/User/globalStorage/storage.json",
                   R"({"windowsState": {"openedWindows": [{"folderUri": "file://)" + h +
                       R"(/.cursor/worktrees/repo/gone"}]}})");
    // The "/./" in the directory shows that working directories are cleaned before they are
    // stored; otherwise they would not match worktree paths by text.
    FakeProcessTable table({{.pid = 7, .workingDirectory = h + "/src/repo/./x"}});
    auto live = WorktreePolicy::LiveContext::current(h, table);
    ASSERT_TRUE(live.processWorkingDirectories.has_value());
    EXPECT_EQ(*live.processWorkingDirectories, std::set<std::string>{h + "/src/repo/x"});
    EXPECT_EQ(live.openWorkspacePaths, std::set<std::string>{h + "/.cursor/worktrees/repo/gone"});
    // "gone" is an orphan by its record, but the open window makes it live.
    EXPECT_TRUE(WorktreePolicy::isLive(h + "/.cursor/worktrees/repo/gone", live));

    // A table built without entries stands for one that cannot be read. The check is on the
    // optional itself, so a present but empty set would fail it.
    FakeProcessTable unreadable;
    EXPECT_FALSE(WorktreePolicy::LiveContext::current(h, unreadable).processWorkingDirectories);
}
