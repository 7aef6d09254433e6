/*
 * Checks how folders offered for cleanup are rated clean, dirty or unknown from the git repository
 * around them. The checker first settles the folders that need no read, then asks a reader once
 * per repository and keeps the answer for the session. Some tests pass in a counting or blocking
 * reader to watch that flow, while others run the real git on fixture repositories. Those also
 * verify that a read leaves access times alone, runs no code configured by the repository and
 * ignores inherited git variables. The fixture moves HOME and the configuration folder into a
 * temporary tree before a checker is made.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <iostream>
#include <thread>

#include "core/Developer/GitStatusChecker.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/AccessTimes.hpp"
#include "support/GitFixture.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Answers yes to the developer tools check, so the result depends on the repository and not on
// what the machine has installed besides git.
GitWorktreeStatus readWithTools(const std::string& repository) {
    return GitStatusChecker::invokeGit(repository, [] { return true; });
}

// The members are initialized in order: home is made inside root, and only then can HOME point to
// it. With both variables redirected, the user's own git configuration does not reach these tests,
// and a test can plant one in home.
class GitStatus : public ::testing::Test {
  protected:
    std::string repository(const std::string& relative) {
        const std::string path = root / relative;
        vorlo::testing::makeRepository(path);
        return path;
    }

    TempDir root;
    std::string home = root.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", root / "config"};
};

}  // namespace

TEST_F(GitStatus, FoldersThatNeedNoCheckAreCleanWithoutRunningGit) {
    const std::string repo = repository("home/code/app");
    root.makeDir("home/code/app/src/deep");
    root.makeDir("home/code/app/node_modules");
    root.makeDir("home/outside");
    // The reader reports dirty for whatever it is asked, so a clean answer below can only come
    // from the checker's own rules.
    std::atomic<int> reads{0};
    GitStatusChecker checker([&reads](const std::string&) {
        ++reads;
        return GitWorktreeStatus::dirty;
    });
    // Covers a folder outside any repository, node_modules, the repository root and a folder two
    // levels down, none of which is read. The last path is spelled src/../src, yet its result is
    // found under the normalized key ending in /src.
    const auto statuses = checker.cleanupStatuses({home + "/outside", repo + "/node_modules", repo,
                                                   repo + "/src/deep", repo + "/src/../src"});
    EXPECT_EQ(statuses.size(), 5u);
    EXPECT_EQ(statuses.at(home + "/outside"), GitWorktreeStatus::clean);
    EXPECT_EQ(statuses.at(repo + "/node_modules"), GitWorktreeStatus::clean);
    EXPECT_EQ(statuses.at(repo), GitWorktreeStatus::clean);
    EXPECT_EQ(statuses.at(repo + "/src/deep"), GitWorktreeStatus::clean);
    EXPECT_EQ(reads, 1);  // only "src", directly in the repository's root
    EXPECT_EQ(statuses.at(repo + "/src"), GitWorktreeStatus::dirty);
}

TEST_F(GitStatus, RealRepositoriesReadCleanOrDirty) {
    const std::string clean = repository("home/clean");
    const std::string dirty = repository("home/dirty");
    root.makeDir("home/clean/build-output");
    // README is already committed by the fixture, so new text makes it a changed tracked file. The
    // folder asked about is a different one: the status belongs to the whole repository.
    root.writeFile("home/dirty/README", "changed\n");
    root.makeDir("home/dirty/dist-output");
    GitStatusChecker checker(readWithTools);
    const auto statuses =
        checker.cleanupStatuses({clean + "/build-output", dirty + "/dist-output"});
    // An empty untracked folder is nothing git reports; a changed file is.
    EXPECT_EQ(statuses.at(clean + "/build-output"), GitWorktreeStatus::clean);
    EXPECT_EQ(statuses.at(dirty + "/dist-output"), GitWorktreeStatus::dirty);
    // Without developer tools git is not asked at all.
    EXPECT_EQ(GitStatusChecker::invokeGit(dirty, [] { return false; }), GitWorktreeStatus::unknown);
}

TEST_F(GitStatus, TheSystemsGitReadsRepositoriesWithoutAnyOtherDeveloperTools) {
    const std::string clean = repository("home/clean");
    const std::string dirty = repository("home/dirty");
    const std::string untracked = repository("home/untracked");
    const std::string main = repository("home/main");
    const std::string worktree = root / "home/worktree";
    vorlo::testing::addWorktree(main, worktree, "feature");
    root.makeDir("home/clean/build-output");
    root.writeFile("home/dirty/README", "changed\n");
    root.makeDir("home/dirty/build-output");
    root.writeFile("home/untracked/notes.txt", "new\n");
    root.makeDir("home/untracked/build-output");
    root.writeFile("home/worktree/README", "changed in the worktree\n");
    root.makeDir("home/worktree/build-output");
    root.makeDir("home/main/build-output");

    // No xcode-select here: the live check is that git itself is installed.
    GitStatusChecker checker;
    // The checker built without arguments uses its own reader, so this call covers the full path
    // down to the installed git. An untracked file with content, as in notes.txt, counts as dirty
    // just like a changed one.
    const auto statuses = checker.cleanupStatuses(
        {clean + "/build-output", dirty + "/build-output", untracked + "/build-output",
         worktree + "/build-output", main + "/build-output"});
    EXPECT_EQ(statuses.at(clean + "/build-output"), GitWorktreeStatus::clean);
    EXPECT_EQ(statuses.at(dirty + "/build-output"), GitWorktreeStatus::dirty);
    EXPECT_EQ(statuses.at(untracked + "/build-output"), GitWorktreeStatus::dirty);
    EXPECT_EQ(statuses.at(worktree + "/build-output"), GitWorktreeStatus::dirty);
    // The worktree's change is its own: the repository it came from is clean.
    EXPECT_EQ(statuses.at(main + "/build-output"), GitWorktreeStatus::clean);

    // Where the locations table names no git, nothing is read.
    vorlo::Locations::setOverride("/usr/bin/git", root / "no-git");
    // The override leads to a path that does not exist, and the next one to a folder. Both give
    // unknown rather than clean, although the repository is dirty.
    EXPECT_EQ(GitStatusChecker::runGitStatus(dirty), GitWorktreeStatus::unknown);
    vorlo::Locations::setOverride("/usr/bin/git", root.makeDir("a-folder"));
    EXPECT_EQ(GitStatusChecker::runGitStatus(dirty), GitWorktreeStatus::unknown);
    vorlo::Locations::removeOverride("/usr/bin/git");
    // With the override gone the same repository reads as dirty again, so the two unknown results
    // came from the missing program and not from the repository.
    EXPECT_EQ(GitStatusChecker::runGitStatus(dirty), GitWorktreeStatus::dirty);
}

// Git reads the project's records and the contents of every file whose
// times no longer match its index (here all of them, timed years ago after
// the commit): the read leaves every file's access time as it was, but for
// git's loose objects (its own records, named by their contents), which are
// left to git.
TEST_F(GitStatus, AReadLeavesTheAccessTimesOfTheProjectsFilesAsTheyWere) {
    const std::string repo = repository("home/Projects/app");
    root.writeFile("home/Projects/app/package.json", "{\"name\": \"app\"}\n");
    root.writeFile("home/Projects/app/requirements.txt", "requests\n");
    root.writeFile("home/Projects/app/src/index.js", "console.log(1)\n");
    ASSERT_EQ(vorlo::testing::runGit(repo, {"add", "."}), 0);
    ASSERT_EQ(vorlo::testing::runGit(repo, {"commit", "-q", "-m", "second"}), 0);
    std::vector<std::string> files;
    // The walk includes .git, so the index, refs and other records are aged and checked along with
    // the project's files.
    for (const auto& entry : fs::recursive_directory_iterator(repo)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().string());
            ASSERT_TRUE(vorlo::testing::makeLongUnused(files.back()));
        }
    }
    // Guards against a walk that found next to nothing, which would let the final check pass
    // without proving much.
    ASSERT_GT(files.size(), 10u);
    // Where the file system does not update access times on reads, the test still runs but shows
    // less, so it says so instead of failing.
    if (!vorlo::testing::plainReadsRecordAccess(root.path())) {
        std::cout << "this file system records no reads: only the times kept are seen\n";
    }

    EXPECT_EQ(readWithTools(repo), GitWorktreeStatus::clean);
    std::vector<std::string> moved;
    for (const std::string& file : files) {
        const std::string relative = file.substr(repo.size() + 1);
        // The prefix .git/objects/ is 13 characters long, so a slash at index 15 means a folder
        // name of two characters, as in .git/objects/ab/cdef. Under pack the next slash is at 17,
        // so pack files are still checked.
        const bool looseObject =
            relative.starts_with(".git/objects/") && relative.find('/', 13) == 15;
        if (!vorlo::testing::isLongUnused(file) && !looseObject) {
            moved.push_back(relative);
        }
    }
    // Comparing lists instead of a flag makes a failure print the names of the files whose times
    // moved.
    EXPECT_EQ(moved, std::vector<std::string>{});
}

// A file only read since it was committed (`touch -a`) is one git's index
// still vouches for: after one scan has put back what it moved, the next
// scans read none of the project's files and so put back none (putting a
// time back moves the file's change time, which would show in both).
TEST_F(GitStatus, AfterAFileWasOnlyReadTheNextScansReadNoneOfTheProjectsFiles) {
    const std::string repo = repository("home/Projects/app");
    std::vector<std::string> files = {repo + "/README"};
    for (int i = 0; i < 20; ++i) {
        files.push_back(root.writeFile("home/Projects/app/src/file" + std::to_string(i) + ".js",
                                       std::to_string(i) + "\n"));
    }
    // Last changed long before the commit, so git's index trusts them.
    for (const std::string& file : files) {
        ASSERT_TRUE(vorlo::testing::makeLongUnused(file));
    }
    ASSERT_EQ(vorlo::testing::runGit(repo, {"add", "."}), 0);
    ASSERT_EQ(vorlo::testing::runGit(repo, {"commit", "-q", "-m", "second"}), 0);
    // Git compares whole seconds: the read comes in a later second than the
    // commit, as the file system stamps it.
    const time_t committed = vorlo::testing::statusOf(files.front()).st_ctim.tv_sec;
    // Removing the probe first makes the next write create a new file, whose change time comes
    // from the same clock as the committed files.
    const auto stampedSecond = [this] {
        fs::remove(root / "clock-probe");
        return vorlo::testing::statusOf(root.writeFile("clock-probe", "")).st_ctim.tv_sec;
    };
    // Ends once the file system stamps a later whole second than the one recorded after the
    // commit, usually within about a second.
    while (stampedSecond() <= committed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The first element is the access time and the second the modification time. UTIME_OMIT leaves
    // the latter alone, so only the access time is set.
    const struct timespec readLongAgo[2] = {vorlo::testing::longAgoRead, {0, UTIME_OMIT}};
    for (const std::string& file : files) {
        // The call itself moves the change time to now, which after the wait above falls in a
        // later second than the commit.
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), readLongAgo, 0), 0);
    }
    if (!vorlo::testing::plainReadsRecordAccess(root.path())) {
        std::cout << "this file system records no reads: every scan puts back nothing\n";
    }

    EXPECT_EQ(readWithTools(repo), GitWorktreeStatus::clean);
    // Taken after the first scan, because that scan may have restored access times and moved
    // change times in doing so.
    std::vector<struct stat> afterFirst;
    for (const std::string& file : files) {
        afterFirst.push_back(vorlo::testing::statusOf(file));
    }
    for (int scan = 2; scan <= 3; ++scan) {
        SCOPED_TRACE("scan " + std::to_string(scan));
        EXPECT_EQ(readWithTools(repo), GitWorktreeStatus::clean);
        std::vector<std::string> putBack;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const struct stat now = vorlo::testing::statusOf(files[i]);
            EXPECT_TRUE(vorlo::testing::isLongUnused(files[i])) << files[i];
            // Programs cannot set a change time directly, so a difference in seconds or
            // nanoseconds shows that the file was touched, even if its access time looks right
            // again.
            if (now.st_ctim.tv_sec != afterFirst[i].st_ctim.tv_sec ||
                now.st_ctim.tv_nsec != afterFirst[i].st_ctim.tv_nsec) {
                putBack.push_back(files[i].substr(repo.size() + 1));
            }
        }
        EXPECT_EQ(putBack, std::vector<std::string>{});
    }
    // What changes is still seen.
    root.writeFile("home/Projects/app/src/file3.js", "changed\n");
    // Shows that the quiet scans did not come from skipping the comparison: one changed file among
    // the twenty is enough for dirty.
    EXPECT_EQ(readWithTools(repo), GitWorktreeStatus::dirty);
}

TEST_F(GitStatus, RepositoriesThatCouldRunTheirOwnCodeAreNotRead) {
    const std::string submodules = repository("home/submodules");
    // An empty .gitmodules is enough, so its presence decides and not its content.
    root.writeFile("home/submodules/.gitmodules", "");
    EXPECT_EQ(readWithTools(submodules), GitWorktreeStatus::unknown);

    const std::string filtered = repository("home/filtered");
    // The filter command is a harmless cat, yet defining it in the repository's own configuration
    // is enough to refuse the read.
    ASSERT_EQ(vorlo::testing::runGit(filtered, {"config", "filter.secret.clean", "cat"}), 0);
    EXPECT_EQ(GitStatusChecker::repositoryDefinesFilters(filtered), true);
    EXPECT_EQ(readWithTools(filtered), GitWorktreeStatus::unknown);

    // A filter only in the user's global configuration does not stop the read.
    const std::string plain = repository("home/plain");
    // HOME points to this folder, so git takes this file as the user's global configuration.
    root.writeFile("home/.gitconfig", "[filter \"lfs\"]\n\tclean = git-lfs clean -- %f\n");
    EXPECT_EQ(GitStatusChecker::repositoryDefinesFilters(plain), false);
    EXPECT_EQ(readWithTools(plain), GitWorktreeStatus::clean);

    // A repository's file-system monitor never runs.
    const std::string monitored = repository("home/monitored");
    const std::string marker = root / "monitor-ran";
    // The script leaves a marker file when it runs, so its absence afterwards shows that git never
    // started it.
    const std::string monitor = root.writeScript("monitor.sh", "touch '" + marker + "'\nexit 1");
    ASSERT_EQ(vorlo::testing::runGit(monitored, {"config", "core.fsmonitor", monitor}), 0);
    // The read still goes ahead and gives a real answer, unlike with a filter, where the
    // repository is refused.
    EXPECT_EQ(readWithTools(monitored), GitWorktreeStatus::clean);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(GitStatus, InheritedGitVariablesCannotRedirectTheRead) {
    const std::string clean = repository("home/clean");
    const std::string dirty = repository("home/dirty");
    root.writeFile("home/dirty/README", "changed\n");
    // Both variables name the dirty repository. If they reached git, the read of the clean one
    // would come back dirty.
    ScopedEnv gitDir{"GIT_DIR", dirty + "/.git"};
    ScopedEnv workTree{"GIT_WORK_TREE", dirty};
    EXPECT_EQ(readWithTools(clean), GitWorktreeStatus::clean);
    EXPECT_EQ(GitStatusChecker::gitEnvironment().count("GIT_DIR"), 0u);
    // HOME is kept while GIT_DIR is dropped, so the child's environment is filtered rather than
    // emptied.
    EXPECT_EQ(GitStatusChecker::gitEnvironment().count("HOME"), 1u);
}

TEST_F(GitStatus, TheHomeRepositoryAndProtectedGitDataAreUnknown) {
    vorlo::testing::makeRepository(home);
    root.makeDir("home/Documents");
    // This reader would call anything clean, so the unknown results below are decided by the
    // checker before or instead of a read.
    GitStatusChecker checker([](const std::string&) { return GitWorktreeStatus::clean; });
    EXPECT_EQ(checker.cleanupStatuses({home + "/Documents"}).at(home + "/Documents"),
              GitWorktreeStatus::unknown);

    // A linked worktree whose git data lies in a protected location.
    root.makeDir("home/Library/Mail/hidden-git");
    // The .git file sends the lookup to a folder outside the worktree, so the location of the git
    // data matters here and not just that of the folder being rated.
    root.writeFile("home/code/linked/.git", "gitdir: " + home + "/Library/Mail/hidden-git\n");
    root.makeDir("home/code/linked/build-output");
    checker.setAccess(ScanAccess::limited);
    EXPECT_EQ(checker.cleanupStatuses({home + "/code/linked/build-output"})
                  .at(home + "/code/linked/build-output"),
              GitWorktreeStatus::unknown);
    // The same folder is now rated clean, so the earlier unknown was tied to limited access and
    // did not stick in the session's results.
    checker.setAccess(ScanAccess::full);
    EXPECT_EQ(checker.cleanupStatuses({home + "/code/linked/build-output"})
                  .at(home + "/code/linked/build-output"),
              GitWorktreeStatus::clean);
}

TEST_F(GitStatus, OneReadPerRepositoryPerSession) {
    const std::string repo = repository("home/app");
    root.makeDir("home/app/a");
    root.makeDir("home/app/b");
    std::atomic<int> reads{0};
    GitStatusChecker checker([&reads](const std::string&) {
        ++reads;
        return GitWorktreeStatus::dirty;
    });
    // Two folders of one repository in a single call share one read, and the later call for /a
    // reuses it, so the count stays at 1 until the cache is cleared.
    auto statuses = checker.cleanupStatuses({repo + "/a", repo + "/b"});
    EXPECT_EQ(statuses.at(repo + "/a"), GitWorktreeStatus::dirty);
    EXPECT_EQ(statuses.at(repo + "/b"), GitWorktreeStatus::dirty);
    checker.cleanupStatuses({repo + "/a"});
    EXPECT_EQ(reads, 1);
    checker.clearSessionCache();
    checker.cleanupStatuses({repo + "/a"});
    EXPECT_EQ(reads, 2);
}

TEST_F(GitStatus, AClearDuringAReadDropsItsResult) {
    const std::string repo = repository("home/app");
    root.makeDir("home/app/a");
    std::mutex lock;
    std::condition_variable changed;
    bool reading = false;
    bool release = false;
    std::atomic<int> reads{0};
    // The reader announces that it has started, then blocks until released, which lets the test
    // place the clear in the middle of a read. Waiting on the condition variable gives up the
    // lock, so the test thread can take it and set release.
    GitStatusChecker checker([&](const std::string&) {
        ++reads;
        std::unique_lock guard(lock);
        reading = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
        return GitWorktreeStatus::clean;
    });
    // The call must run on another thread, as it blocks inside the reader. The future is declared
    // last, so its destructor waits for that thread before the lock, the flags and the checker it
    // uses are destroyed.
    auto pending =
        std::async(std::launch::async, [&] { return checker.cleanupStatuses({repo + "/a"}); });
    {
        std::unique_lock guard(lock);
        // Without this wait the clear could come before the read began, and there would be no
        // running read to drop.
        changed.wait(guard, [&] { return reading; });
    }
    checker.clearSessionCache();
    {
        std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    // The reader returned clean, but its read began before the clear, so the caller gets unknown
    // instead.
    EXPECT_EQ(pending.get().at(repo + "/a"), GitWorktreeStatus::unknown);
    // Nothing was cached from the dropped read, so this call reads again. Since release is still
    // true the reader returns at once, and the count reaches 2.
    EXPECT_EQ(checker.cleanupStatuses({repo + "/a"}).at(repo + "/a"), GitWorktreeStatus::clean);
    EXPECT_EQ(reads, 2);
}
