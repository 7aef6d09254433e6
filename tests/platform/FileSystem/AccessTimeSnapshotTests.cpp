#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/FileSystem/AccessTimeSnapshot.hpp"
#include "support/AccessTimes.hpp"
#include "support/TempDir.hpp"

// What another program reads in a folder tree for the app keeps its access
// time; what changed meanwhile, or lies past the bound, keeps what it got.

using vorlo::AccessTimeSnapshot;
using vorlo::testing::isLongUnused;
using vorlo::testing::makeLongUnused;
using vorlo::testing::TempDir;

TEST(AccessTimeSnapshot, PutsBackWhatAnotherProgramReadUnlessItChangedOrLayPastTheBound) {
    TempDir dir;
    const std::string tree = dir.makeDir("project");
    const std::string near = dir.writeFile("project/package.json", "{}\n");
    const std::string changed = dir.writeFile("project/src/main.js", "1\n");
    const std::string deep = dir.writeFile("project/src/lib/util.js", "2\n");
    for (const std::string& file : {near, changed, deep}) {
        ASSERT_TRUE(makeLongUnused(file));
    }
    if (!vorlo::testing::plainReadsRecordAccess(dir.path())) {
        std::cout << "this file system records no reads: only the times kept are seen\n";
    }
    // Nearest first: the file two folders down is past a bound of two.
    const AccessTimeSnapshot snapshot({tree}, 2);
    EXPECT_EQ(snapshot.recordedFiles(), 2u);
    const std::string read = "cat '" + near + "' '" + changed + "' '" + deep + "' >/dev/null";
    ASSERT_EQ(std::system(read.c_str()), 0);
    std::ofstream(changed, std::ios::app) << "edited\n";

    EXPECT_EQ(snapshot.restore(), 1u);
    EXPECT_TRUE(isLongUnused(near));
    const struct stat edited = vorlo::testing::statusOf(changed);
    EXPECT_NE(edited.st_mtim.tv_sec, vorlo::testing::longAgoChanged.tv_sec);
    EXPECT_NE(edited.st_atim.tv_sec, vorlo::testing::longAgoRead.tv_sec);
    if (vorlo::testing::plainReadsRecordAccess(dir.path())) {
        EXPECT_FALSE(isLongUnused(deep));
    }
}

namespace {

bool sameTimes(const struct stat& a, const struct stat& b) {
    return a.st_atim.tv_sec == b.st_atim.tv_sec && a.st_atim.tv_nsec == b.st_atim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Moves the access times of the files `names` in the open folder `folderFD`,
// as a program reading them would.
void moveAccessTimes(int folderFD, const std::vector<std::string>& names, time_t when) {
    const struct timespec times[2] = {{when, 0}, {0, UTIME_OMIT}};
    for (const std::string& name : names) {
        ASSERT_EQ(::utimensat(folderFD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

}  // namespace

// The user who owns a tree swaps one of its folders for a link to another
// folder, back and forth, while the times are put back: no file in the
// folder the link points to is given a time (nor has its change time moved),
// whether the folder swapped lies inside a tree or is a tree's own folder (a
// git folder kept outside its repository).
TEST(AccessTimeSnapshot, PutsNothingBackOutsideItsTreesWhileTheirFoldersAreSwappedForLinks) {
    struct Swap {
        const char* what;
        const char* folder;
        bool ownTree;
    };
    constexpr int kFiles = 1000;
    constexpr int kRounds = 4;
    for (const Swap& swap : {Swap{"a folder inside the tree", "project/src", false},
                             Swap{"a tree's own folder", "git-data", true}}) {
        SCOPED_TRACE(swap.what);
        TempDir dir;
        const std::string tree = dir.makeDir("project");
        const std::string swapped = dir.makeDir(swap.folder);
        dir.makeDir("outside");
        std::vector<std::string> names;
        std::vector<std::string> outside;
        for (int i = 0; i < kFiles; ++i) {
            names.push_back("file" + std::to_string(i));
            ASSERT_TRUE(
                makeLongUnused(dir.writeFile(std::string(swap.folder) + "/" + names.back(), "in")));
            outside.push_back(dir.writeFile("outside/" + names.back(), "out"));
            ASSERT_TRUE(makeLongUnused(outside.back()));
        }
        const std::string link = dir / "link";
        ASSERT_EQ(::symlink((dir / "outside").c_str(), link.c_str()), 0);
        const auto exchange = [&] {
            return ::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, link.c_str(),
                               RENAME_EXCHANGE) == 0;
        };
        if (!exchange()) {
            GTEST_SKIP() << "this file system cannot swap a folder and a link in one step";
        }
        ASSERT_TRUE(exchange());
        std::vector<std::string> trees = {tree};
        if (swap.ownTree) {
            trees.push_back(swapped);
        }
        const AccessTimeSnapshot snapshot(trees);
        ASSERT_EQ(snapshot.recordedFiles(), static_cast<std::size_t>(kFiles));
        std::vector<struct stat> before;
        for (const std::string& file : outside) {
            before.push_back(vorlo::testing::statusOf(file));
        }
        // The folder itself, wherever its name goes.
        const int folderFD = ::open(swapped.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFD, 0);

        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        std::thread swapper([&] {
            while (!stop) {
                if (exchange()) {
                    ++swaps;
                }
            }
        });
        for (int round = 0; round < kRounds; ++round) {
            moveAccessTimes(folderFD, names, 1700000000 + round);
            // Each round starts while the swapping goes on.
            const int seen = swaps;
            while (swaps < seen + 2) {
                std::this_thread::yield();
            }
            snapshot.restore();
        }
        stop = true;
        swapper.join();
        if (swaps % 2 != 0) {
            ASSERT_TRUE(exchange());
        }

        std::vector<std::string> touched;
        for (int i = 0; i < kFiles; ++i) {
            if (!sameTimes(before[i], vorlo::testing::statusOf(outside[i]))) {
                touched.push_back(outside[i]);
            }
        }
        EXPECT_EQ(touched, std::vector<std::string>{});
        // With the folder back in place, every time inside is put back.
        moveAccessTimes(folderFD, names, 1700000100);
        EXPECT_EQ(snapshot.restore(), static_cast<std::size_t>(kFiles));
        EXPECT_TRUE(isLongUnused(swapped + "/" + names.front()));
        ::close(folderFD);
    }
}

// Under "relatime" a file read since it last changed keeps its access time
// whatever is read for a day: it is not recorded, nor looked at again; a
// file not read since is. A folder left out is not walked.
TEST(AccessTimeSnapshot, RecordsOnlyTheTimesAReadCanMoveAndNoneInFoldersLeftOut) {
    TempDir dir;
    struct statvfs system {};
    ASSERT_EQ(::statvfs(dir.path().c_str(), &system), 0);
    if ((system.f_flag & ST_RELATIME) == 0 || (system.f_flag & ST_NOATIME) != 0) {
        GTEST_SKIP() << "the temporary folder's file system is not mounted relatime";
    }
    const std::string tree = dir.makeDir("project");
    const std::string unread = dir.writeFile("project/unread.txt", "u");
    const std::string read = dir.writeFile("project/read.txt", "r");
    dir.writeFile("project/objects/ab/object", "o");
    ASSERT_TRUE(makeLongUnused(unread));
    ASSERT_TRUE(makeLongUnused(read));
    // The read is stamped later than the change the times above made.
    const time_t changed = vorlo::testing::statusOf(read).st_ctim.tv_sec;
    while (vorlo::testing::statusOf(dir.writeFile("clock-probe", "")).st_ctim.tv_sec <= changed) {
        std::remove((dir / "clock-probe").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream(read).get();
    ASSERT_FALSE(isLongUnused(read));

    const AccessTimeSnapshot snapshot({tree}, AccessTimeSnapshot::defaultMaxFiles,
                                      {tree + "/objects/ab"});
    EXPECT_EQ(snapshot.recordedFiles(), 1u);
    std::ifstream(unread).get();
    EXPECT_EQ(snapshot.restore(), 1u);
    EXPECT_TRUE(isLongUnused(unread));
}
