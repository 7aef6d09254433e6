/*
 * Checks how a project is judged to be in use or recently changed, and which folders count as
 * build output. The in-use tests pass in a set of process directories and place git lock files by
 * hand. The activity tests build a small tree, age all of it to a year ago, then change one
 * timestamp, so the result can be traced to that single item. The cut-off, since, lies between the
 * two times. The last test asks only about names and marker files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/Developer/ProjectActivityPolicy.hpp"
#include "support/GitFixture.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Policy = vorlo::ProjectActivityPolicy;
using Clock = std::chrono::system_clock;
using Policy::Activity;
using vorlo::ScanAccess;
using vorlo::testing::TempDir;

namespace {

// Sets access and modification time in whole seconds, on a link itself and not on its target.
void setTime(const std::string& path, Clock::time_point when) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = Clock::to_time_t(when);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Sets every item of the tree, the root included, to `when`.
void ageTree(const std::string& root, Clock::time_point when) {
    // The paths are gathered before any time is changed, so that they can be sorted and the walk
    // is over by then.
    std::vector<std::string> paths;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        paths.push_back(entry.path().string());
    }
    // Deepest first, so setting a child does not touch its folder afterwards.
    std::sort(paths.rbegin(), paths.rend());
    for (const auto& path : paths) {
        setTime(path, when);
    }
    // The iterator does not yield the root itself, so it is set separately, and last.
    setTime(root, when);
}

const auto now = Clock::now();
// The cut-off is 180 days back. Items aged to old, 365 days back, fall clearly before it, and
// items set to now clearly after.
const auto since = now - std::chrono::hours(24 * 180);
const auto old = now - std::chrono::hours(24 * 365);

}  // namespace

TEST(ProjectActivityPolicy, InUseByAProcessOrAGitLock) {
    TempDir home;
    const std::string h = home.path();
    home.makeDir("Dev/App/src");
    home.makeDir("Dev/AppKit");
    fs::create_directory_symlink(h + "/Dev/App", h + "/Link");
    vorlo::testing::makeRepository(h + "/Dev/Mono");
    home.makeDir("Dev/Mono/packages/web");

    struct Case {
        std::string project;
        std::set<std::string> directories;
        bool inUse;
    };
    // AppKit begins with the same text as App but is a sibling folder, so a plain prefix
    // comparison would wrongly report App as in use. The Mono case has no process and no lock yet;
    // it is the baseline for the lock check below.
    const std::vector<Case> cases = {
        {h + "/Dev/App", {h + "/Dev/App/src"}, true}, {h + "/Dev/App", {h + "/Dev/AppKit"}, false},
        {h + "/Dev/App", {h + "/DEV/app"}, true},   // case is ignored
        {h + "/Link", {h + "/Dev/App/src"}, true},  // a process in the link's target
        {h + "/Dev/Mono/packages/web", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Policy::isInUse(c.project, {c.directories}, ScanAccess::full, h), c.inUse)
            << c.project;
    }
    // A lock in the repository two folders up counts.
    home.writeFile("Dev/Mono/.git/index.lock", "");
    EXPECT_TRUE(Policy::isInUse(h + "/Dev/Mono/packages/web", {}, ScanAccess::full, h));

    // A project outside the home folder has no git directory here.
    TempDir outside;
    vorlo::testing::makeRepository(outside / "proj");
    // This lock would count if the repository were looked at. The project lies outside the home
    // folder h, so no git directory is found and the lock has no effect.
    outside.writeFile("proj/.git/HEAD.lock", "");
    EXPECT_EQ(Policy::gitDirectory(outside / "proj", ScanAccess::full, h), std::nullopt);
    EXPECT_FALSE(Policy::isInUse(outside / "proj", {}, ScanAccess::full, h));
}

TEST(ProjectActivityPolicy, RecentChanges) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> touch;
        std::size_t entryLimit;
        Activity expected;
    };
    // An artefact folder is opaque but not invisible: a new time on node_modules itself counts,
    // while one on a file inside it does not. The cut-off is exclusive, so an item changed exactly
    // at since is inactive. With a limit of 3 the walk gives up before it has seen the tree, and
    // the answer is tooBigToCheck instead of inactive.
    const std::vector<Case> cases = {
        {"nothing changed", [](const TempDir&) {}, 1000, Activity::inactive},
        {"a source file", [](const TempDir& d) { setTime(d / "app/src/main.js", now); }, 1000,
         Activity::active},
        {"only inside node_modules",
         [](const TempDir& d) { setTime(d / "app/node_modules/dep/index.js", now); }, 1000,
         Activity::inactive},
        {"node_modules itself", [](const TempDir& d) { setTime(d / "app/node_modules", now); },
         1000, Activity::active},
        {"inside a build folder the rules recognise",
         [](const TempDir& d) { setTime(d / "app/.next/cache/x", now); }, 1000, Activity::inactive},
        {"inside a folder named like an artefact that is not one",
         [](const TempDir& d) { setTime(d / "app/src/build/notes.txt", now); }, 1000,
         Activity::active},
        {"exactly at the cut-off", [](const TempDir& d) { setTime(d / "app/src/main.js", since); },
         1000, Activity::inactive},
        {"a found artefact", [](const TempDir& d) { setTime(d / "app/dist-artefact", now); }, 1000,
         Activity::active},
        {"git activity", [](const TempDir& d) { setTime(d / "app/.git/HEAD", now); }, 1000,
         Activity::active},
        {"limit reached", [](const TempDir&) {}, 3, Activity::tooBigToCheck},
    };
    for (const auto& c : cases) {
        TempDir home;
        home.writeFile("app/package.json", "{}");
        home.writeFile("app/src/main.js", "");
        // There is no project file beside this build folder, so its contents are treated as
        // sources despite the name.
        home.writeFile("app/src/build/notes.txt", "");
        home.writeFile("app/node_modules/dep/index.js", "");
        home.writeFile("app/.next/cache/x", "");
        home.writeFile("app/dist-artefact", "");
        home.makeDir("app/.git");
        home.writeFile("app/.git/HEAD", "ref: refs/heads/main\n");
        // Must follow all the writes, because creating files updates their own times and those of
        // their folders. The case's touch comes after it and is then the only recent change.
        ageTree(home / "app", old);
        c.touch(home);
        // The artefact is handed over as already found; its own time is still compared with the
        // cut-off.
        EXPECT_EQ(Policy::activity(since, home / "app", {home / "app/dist-artefact"},
                                   ScanAccess::full, home.path(), c.entryLimit),
                  c.expected)
            << c.what;
    }
}

TEST(ProjectActivityPolicy, EntryLimitCountsEveryEntry) {
    TempDir home;
    for (int i = 0; i < 3; ++i) {
        home.writeFile("p/f" + std::to_string(i), "");
    }
    ageTree(home / "p", old);
    // Three files with a limit of 3 can be checked to the end; the five files below cannot.
    EXPECT_EQ(Policy::activity(since, home / "p", {}, ScanAccess::full, home.path(), 3),
              Activity::inactive);
    home.writeFile("p/f3", "");
    home.writeFile("p/f4", "");
    // The two new files are recent, so without ageing them again the result could be active before
    // the limit is reached.
    ageTree(home / "p", old);
    EXPECT_EQ(Policy::activity(since, home / "p", {}, ScanAccess::full, home.path(), 3),
              Activity::tooBigToCheck);
    // The home folder is never walked as a project; a missing folder is inactive.
    setTime(home.path(), old);
    // A limit of 1 would be exceeded if the walk entered p with its five files, so inactive shows
    // that the home folder was not walked.
    EXPECT_EQ(Policy::activity(since, home.path(), {}, ScanAccess::full, home.path(), 1),
              Activity::inactive);
    EXPECT_EQ(Policy::activity(since, home / "missing", {}, ScanAccess::full, home.path(), 1),
              Activity::inactive);
}

TEST(ProjectActivityPolicy, BuildOutputAndNeverEditedFolders) {
    TempDir dir;
    dir.writeFile("app/package.json", "{}");
    dir.writeFile("droid/android/build.gradle", "");
    dir.writeFile("rust/Cargo.toml", "");
    // None of the folders asked about here exist. The answer comes from the path and from marker
    // files near it: package.json lies beside node_modules, one level above the parent of .vite.
    EXPECT_TRUE(Policy::isBuildOutput(dir / "app/node_modules/.vite", ".vite"));
    EXPECT_TRUE(Policy::isBuildOutput(dir / "droid/android/.gradle", ".gradle"));
    EXPECT_TRUE(Policy::isBuildOutput(dir / "rust/target", "target"));
    // The name target alone is not enough; app has a package.json but no Cargo.toml or other file
    // that would make it build output.
    EXPECT_FALSE(Policy::isBuildOutput(dir / "app/target", "target"));
    EXPECT_FALSE(Policy::isBuildOutput(dir / "app/.vite", ".vite"));  // not inside node_modules

    // Here only the name is given, so no marker can be consulted. A name like target may also be a
    // source folder and is therefore not ruled out.
    EXPECT_TRUE(Policy::isNeverEdited(".git"));
    EXPECT_TRUE(Policy::isNeverEdited(".venv"));    // a hidden artefact name
    EXPECT_FALSE(Policy::isNeverEdited("target"));  // artefact name, but not hidden
    EXPECT_FALSE(Policy::isNeverEdited("src"));
}
