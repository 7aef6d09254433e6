#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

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
