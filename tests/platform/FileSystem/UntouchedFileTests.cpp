#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <iostream>

#include "platform/FileSystem/UntouchedFile.hpp"
#include "support/AccessTimes.hpp"
#include "support/TempDir.hpp"

// Reading a user's file for the app's own purposes leaves its times as they
// were, and never waits on what was swapped in for it.

using vorlo::UntouchedFile;
using vorlo::testing::isLongUnused;
using vorlo::testing::makeLongUnused;
using vorlo::testing::TempDir;

TEST(UntouchedFile, ReadingLeavesTheAccessTimeAsItWas) {
    TempDir dir;
    const auto path = dir.writeFile("Holiday.mov", std::string(100000, 'm'));
    ASSERT_TRUE(makeLongUnused(path));
    if (!vorlo::testing::plainReadsRecordAccess(dir.path())) {
        std::cout << "this file system records no reads: only the times kept are seen\n";
    }
    {
        const UntouchedFile file(path);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.beginning(16).value_or(""), std::string(16, 'm'));
        EXPECT_EQ(file.beginning(200000).value_or("").size(), 100000u) << "the whole, no more";
    }
    EXPECT_TRUE(isLongUnused(path));
}

// A thumbnailer handed the path reads the file as any program does, and the
// kernel records that read: the time is put back once it is done, the
// modification time untouched.
TEST(UntouchedFile, AnAccessRecordedWhileOpenIsPutBack) {
    TempDir dir;
    const auto path = dir.writeFile("Report.pdf", "%PDF-1.4\n");
    ASSERT_TRUE(makeLongUnused(path));
    {
        const UntouchedFile file(path);
        ASSERT_TRUE(file.isOpen());
        const struct timespec recorded[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), recorded, 0), 0);
        ASSERT_FALSE(isLongUnused(path));
    }
    EXPECT_TRUE(isLongUnused(path));
}

TEST(UntouchedFile, OnlyARegularFileIsOpenedAndNothingElseIsWaitedOn) {
    TempDir dir;
    const auto fifo = dir / "swapped";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    dir.makeDir("folder");
    for (const std::string& path : {fifo, dir / "folder", std::string("/dev/null"), dir / "gone"}) {
        auto opened = std::async(std::launch::async, [&] { return UntouchedFile(path).isOpen(); });
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << path << " held the reader";
        EXPECT_FALSE(opened.get()) << path;
    }
}
