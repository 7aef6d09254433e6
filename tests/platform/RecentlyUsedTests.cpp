/*
 * Checks how an app's last use is found, from the XML text of the desktop's recently-used list and
 * from a program file's access time. The parser is given literal text first; the reader is then
 * pointed at a temporary folder through XDG_DATA_HOME and must return that text unparsed. The
 * variable belongs to the whole process, so the tests that change it put the earlier state back at
 * their end. Timestamps are set by hand instead of waiting for the kernel to record a read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/RecentlyUsed/RecentlyUsed.hpp"
#include "platform/RecentlyUsed/RecentlyUsedList.hpp"
#include "support/ChildProcesses.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

// timegm reads the fields as UTC; mktime would apply the machine's time zone and shift the
// expected points. Years count from 1900 and months from 0, so 2024 and 3 become 124 and 2.
RecentlyUsed::TimePoint utc(int year, int month, int day, int hour) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    return std::chrono::system_clock::from_time_t(::timegm(&parts));
}

// As GLib writes it: files with the applications that used them.
const char* list = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
  <bookmark href="file:///home/ann/Notes/todo.txt" added="2024-01-01T08:00:00Z" modified="2024-03-02T09:00:00.123456Z" visited="2024-03-02T09:00:00Z">
    <info><metadata owner="http://freedesktop.org">
      <bookmark:applications>
        <bookmark:application name="Text Editor" exec="&apos;/opt/Apps/Editor.app/Contents/MacOS/Editor %u&apos;" modified="2024-03-05T10:00:00Z" count="3"/>
        <bookmark:application name="viewer" exec="&apos;viewer %u&apos;" modified="2024-02-01T10:00:00Z" count="1"/>
      </bookmark:applications>
    </metadata></info>
  </bookmark>
  <bookmark href="file:///Applications/My%20Tool.app/Contents/Resources/help.html" added="2024-01-01T08:00:00Z" modified="2024-04-01T12:00:00Z" visited="2024-04-02T12:00:00Z"/>
  <bookmark href="file:///Applications/My%20Tool.apps/x" modified="2025-01-01T00:00:00Z"/>
  <bookmark href="file:///Applications/My%20Tool.app-old/y" modified="2026-01-01T00:00:00Z"/>
</xbel>
)";

}  // namespace

TEST(RecentlyUsedTest, AnAppsLastUseIsTheNewestOfItsProgramsUsesAndItsBundlesFiles) {
    struct Case {
        const char* folder;
        const char* program;
        std::optional<RecentlyUsed::TimePoint> expected;
    };
    // The Editor case expects 5 March, the date on the application element, not the 2 March of the
    // bookmark around it. The two lookalike folders are dated 2025 and 2026, newer than the
    // expected 2 April 2024, so a bare prefix match would show as a wrong date.
    const Case cases[] = {
        // The program's newest use, named by its exec line's first word.
        {"/opt/Apps/Editor.app", "Editor", utc(2024, 3, 5, 10)},
        // A file inside the bundle, its later date; folders whose names
        // merely begin the same (sorting before and after it) are others.
        {"/Applications/My Tool.app", "MyTool", utc(2024, 4, 2, 12)},
        // Named by the application's name.
        {"/Applications/Viewer.app", "viewer", utc(2024, 2, 1, 10)},
        {"/Applications/Other.app", "Other", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // The last case has an empty folder, which begins any path when taken as a prefix; it must
        // still match nothing.
        EXPECT_EQ(RecentlyUsedList(list).lastUse(c.folder, c.program), c.expected) << c.folder;
    }
    // A damaged list gives what it can and never fails.
    EXPECT_EQ(RecentlyUsedList("<bookmark href=\"file:///a\" modified=\"x").lastUse("/a", "a"),
              std::nullopt);
    // Here the tag is complete and in single quotes, but its date is a word: that gives no time
    // rather than an error.
    EXPECT_EQ(
        RecentlyUsedList("<bookmark href='file:///a' modified='yesterday'>").lastUse("/a", ""),
        std::nullopt);
}

TEST(RecentlyUsedTest, TheListIsReadFromTheDataFolder) {
    TempDir dir;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_FALSE(RecentlyUsed::read());
    dir.writeFile("recently-used.xbel", list);
    EXPECT_EQ(RecentlyUsed::read(), std::string(list));
    // The pointer still tells an unset variable from an empty one; the saved text is empty in both
    // cases.
    if (previous) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(RecentlyUsedTest, AListThatIsNoSmallFileReadsAsNoneWithoutBlocking) {
    TempDir dir;
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string path = dir / "recently-used.xbel";
    // The last case stretches the list to 1 << 27 bytes, 128 MiB, and it still begins with valid
    // text.
    const std::function<void()> cases[] = {
        // A FIFO no one writes would hold the reading thread for good.
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        // /dev/zero never ends: read until the memory runs out.
        [&] { std::filesystem::create_symlink("/dev/zero", path); },
        // Far larger than any list the desktop keeps.
        [&] { std::filesystem::resize_file(dir.writeFile("recently-used.xbel", list), 1LL << 27); },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Clears what the previous case left, since mkfifo and create_symlink fail on an existing
        // name. Of a symlink, the link goes and /dev/zero stays.
        std::filesystem::remove(path);
        cases[i]();
        // Run in a child so that a read which never returns costs this case and not the whole test
        // run.
        const auto answer = vorlo::testing::inChildProcessWithin(
            std::chrono::seconds(10), [] { return !RecentlyUsed::read(); });
        EXPECT_EQ(answer, std::optional(true)) << "nullopt: the read blocked or crashed";
    }
    if (previous) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(RecentlyUsedTest, AnAccessCountsOnlyWhenTheFileWasReadAfterItWasWritten) {
    TempDir dir;
    struct statvfs volume {};
    if (::statvfs(dir.path().c_str(), &volume) == 0 && (volume.f_flag & ST_NOATIME) != 0) {
        GTEST_SKIP() << "the temporary folder's volume keeps no access times";
    }
    const std::string program = dir.writeFile("Editor", "#!/bin/sh\n");
    const timespec written{1'700'000'000, 0};
    // The first element is the access time, the second the modification time. Equal times do not
    // count as a read, so the comparison has to be strict.
    timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, program.c_str(), times, 0), 0);
    EXPECT_EQ(RecentlyUsed::lastAccess(program), std::nullopt) << "never read since written";
    // One day later, 86,400 seconds, for the access alone.
    times[0] = {1'700'086'400, 0};
    ASSERT_EQ(::utimensat(AT_FDCWD, program.c_str(), times, 0), 0);
    EXPECT_EQ(RecentlyUsed::lastAccess(program),
              std::chrono::system_clock::from_time_t(1'700'086'400));
    EXPECT_EQ(RecentlyUsed::lastAccess(dir / "missing"), std::nullopt);
}
