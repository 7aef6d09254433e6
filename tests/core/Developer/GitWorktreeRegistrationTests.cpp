/*
 * Checks how the state of a linked git worktree follows from three things on disk: the worktree's
 * ".git" pointer file, its record folder under the repository's .git/worktrees and the "gitdir"
 * back pointer in that record. Table cases build a real repository and worktree in a temporary
 * folder, change one piece and compare the state. Orphaned is expected where the record is gone or
 * belongs to another worktree; input that is missing, malformed or odd gives undetermined. Cases
 * whose read might never return run in a child process with a time limit. The volume test
 * redirects the process-wide system root and has to reset it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "core/Developer/GitWorktreeRegistration.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/ChildProcesses.hpp"
#include "support/GitFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::GitWorktreeRegistration::State;
using vorlo::GitWorktreeRegistration::state;
using vorlo::testing::TempDir;

namespace {

// Writes by the string's length, so embedded NUL bytes reach the file. The stream is a temporary
// that closes at the end of the statement, so the text is on disk before the state is read.
void overwrite(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

// A repository "repo" with the linked worktree "wt" (made by git), changed by
// `mutate` before the worktree's state is read.
struct Case {
    const char* what;
    // Takes the folder as an argument because the table is built before any case has its TempDir.
    std::function<void(const TempDir&)> mutate;
    State expected;

    // A repository with its linked worktree "wt" in `dir`, changed as the
    // case says.
    void prepare(const TempDir& dir) const {
        // The order matters: the worktree needs its repository, and the mutation edits files that
        // both steps create.
        vorlo::testing::makeRepository(dir / "repo");
        vorlo::testing::addWorktree(dir / "repo", dir / "wt", "feature");
        mutate(dir);
    }
};

}  // namespace

TEST(GitWorktreeRegistration, StateOfLinkedWorktrees) {
    const Case cases[] = {
        {"as git made it", [](const TempDir&) {}, State::registered},
        {"repository deleted", [](const TempDir& d) { fs::remove_all(d / "repo"); },
         State::orphaned},
        {"worktree record pruned",
         [](const TempDir& d) { fs::remove_all(d / "repo/.git/worktrees/wt"); }, State::orphaned},
        {"back pointer relative, same file",
         [](const TempDir& d) {
             // The path counts from the record folder: four steps up from repo/.git/worktrees/wt
             // lead to the folder that holds "repo", and from there wt/.git is the worktree's own
             // file.
             overwrite(d / "repo/.git/worktrees/wt/gitdir", "../../../../wt/.git\n");
         },
         State::registered},
        {"back pointer through a link",
         [](const TempDir& d) {
             // The text "alias/.git" differs from "wt/.git" but leads to the same file, so
             // comparing the two paths as strings would wrongly give orphaned.
             fs::create_directory_symlink(d / "wt", d / "alias");
             overwrite(d / "repo/.git/worktrees/wt/gitdir", d / "alias/.git");
         },
         State::registered},
        {"back pointer names another worktree",
         [](const TempDir& d) {
             // The other worktree has to exist: a back pointer to an existing, different file
             // proves the record is not ours, while one to a missing file proves nothing and stays
             // undetermined.
             vorlo::testing::addWorktree(d / "repo", d / "other", "other");
             overwrite(d / "repo/.git/worktrees/wt/gitdir", d / "other/.git");
         },
         State::orphaned},
        {"back pointer names a missing file",
         [](const TempDir& d) { overwrite(d / "repo/.git/worktrees/wt/gitdir", d / "gone/.git"); },
         State::undetermined},
        {"back pointer blank",
         [](const TempDir& d) { overwrite(d / "repo/.git/worktrees/wt/gitdir", " \n\t\n"); },
         State::undetermined},
        {"back pointer unreadable",
         [](const TempDir& d) { fs::remove(d / "repo/.git/worktrees/wt/gitdir"); },
         State::undetermined},
        {"git folder is a file",
         [](const TempDir& d) {
             // The folder must go before a file can take its name. Something still exists at the
             // path, so this is not the pruned case above.
             fs::remove_all(d / "repo/.git/worktrees/wt");
             overwrite(d / "repo/.git/worktrees/wt", "x");
         },
         State::undetermined},
        {".git is a link to the file",
         [](const TempDir& d) {
             // The pointer text stays intact and reachable through the link, so the link alone
             // makes the state undetermined.
             fs::rename(d / "wt/.git", d / "wt/real-git");
             fs::create_symlink(d / "wt/real-git", d / "wt/.git");
         },
         State::undetermined},
        {".git names no folder", [](const TempDir& d) { overwrite(d / "wt/.git", "hello\n"); },
         State::undetermined},
        // What a crash leaves: the system would cut each path at its NUL.
        {"back pointer of NUL bytes",
         [](const TempDir& d) {
             // The count constructor is needed, since a literal of NULs converted to std::string
             // would end at the first one.
             overwrite(d / "repo/.git/worktrees/wt/gitdir", std::string(4096, '\0'));
         },
         State::undetermined},
        {"back pointer after a NUL",
         [](const TempDir& d) {
             overwrite(d / "repo/.git/worktrees/wt/gitdir", std::string(1, '\0') + d / "wt/.git");
         },
         State::undetermined},
        {".git pointer before a NUL",
         [](const TempDir& d) {
             // The part before the NUL is the correct record folder, so a reader that cut the path
             // there would answer registered.
             overwrite(d / "wt/.git",
                       "gitdir: " + d / "repo/.git/worktrees/wt" + std::string(1, '\0') + "x\n");
         },
         State::undetermined},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps one mutation from reaching the next.
        TempDir dir;
        c.prepare(dir);
        EXPECT_EQ(state(dir / "wt"), c.expected) << c.what;
    }
}

TEST(GitWorktreeRegistration, ABackPointerThatIsNoSmallFileIsUndeterminedWithoutBlocking) {
    const std::string realPointer = "/elsewhere/wt/.git\n";
    const Case cases[] = {
        // A FIFO no one writes would hold the scanning thread for good.
        {"a FIFO",
         [](const TempDir& d) {
             fs::remove(d / "repo/.git/worktrees/wt/gitdir");
             // A failed ASSERT leaves just this lambda, which must return void for it to compile;
             // the case itself goes on.
             ASSERT_EQ(::mkfifo((d / "repo/.git/worktrees/wt/gitdir").c_str(), 0600), 0);
         },
         State::undetermined},
        // /dev/zero never ends: read until the memory runs out.
        {"a link to a device",
         [](const TempDir& d) {
             fs::remove(d / "repo/.git/worktrees/wt/gitdir");
             fs::create_symlink("/dev/zero", d / "repo/.git/worktrees/wt/gitdir");
         },
         State::undetermined},
        // Larger than any path: no back pointer git writes.
        {"a file past the limit",
         [](const TempDir& d) {
             // The first line is the correct path and the rest is 1,048,576 newlines, so trimming
             // would make it valid; the size alone decides.
             overwrite(d / "repo/.git/worktrees/wt/gitdir",
                       d / "wt/.git" + std::string(1u << 20, '\n'));
         },
         State::undetermined},
    };
    for (const auto& c : cases) {
        TempDir dir;
        c.prepare(dir);
        // The comparison runs in the child, so a single bool comes back: true for the expected
        // state, false for another one.
        const auto answer = vorlo::testing::inChildProcessWithin(
            std::chrono::seconds(10), [&] { return state(dir / "wt") == c.expected; });
        EXPECT_EQ(answer, std::optional(true))
            << c.what << " (nullopt: the read blocked or crashed)";
    }
}

// None of these folders has a ".git" file to follow, so nothing shows that a repository was lost
// and orphaned would be wrong.
TEST(GitWorktreeRegistration, NotLinkedWorktrees) {
    TempDir dir;
    vorlo::testing::makeRepository(dir / "clone");
    EXPECT_EQ(state(dir / "clone"), State::undetermined);  // ".git" is a folder
    dir.makeDir("plain");
    EXPECT_EQ(state(dir / "plain"), State::undetermined);
    EXPECT_EQ(state(dir / "missing"), State::undetermined);
}

TEST(GitWorktreeRegistration, RepositoryOnAVolumeThatIsNotMounted) {
    TempDir dir;
    dir.writeFile("wt/.git", "gitdir: /Volumes/Backup/repo/.git/worktrees/wt\n");
    // After this, /Volumes/Backup is looked up as root/Volumes/Backup inside the temporary folder,
    // so the disks of the machine running the test play no part.
    vorlo::Locations::resetForTesting();
    vorlo::Locations::setSystemRoot(dir / "root");
    // No /Volumes/Backup: the repository may live on a disk that is not attached.
    EXPECT_EQ(state(dir / "wt"), State::undetermined);
    EXPECT_TRUE(vorlo::GitWorktreeRegistration::isOnUnmountedVolume("/Volumes/Backup/x"));
    // The volume is there but the repository's folder is not: orphaned.
    dir.makeDir("root/Volumes/Backup");
    EXPECT_EQ(state(dir / "wt"), State::orphaned);
    EXPECT_FALSE(vorlo::GitWorktreeRegistration::isOnUnmountedVolume("/Volumes/Backup/x"));
    // "/Volumes" names no single volume, and in the next path "Volumes" is not the first
    // component.
    EXPECT_FALSE(vorlo::GitWorktreeRegistration::isOnUnmountedVolume("/Volumes"));
    EXPECT_FALSE(vorlo::GitWorktreeRegistration::isOnUnmountedVolume("/Users/x/Volumes/y"));
    // The root outlives this test, so later tests in the process would otherwise keep looking
    // below its folder.
    vorlo::Locations::resetForTesting();
}
