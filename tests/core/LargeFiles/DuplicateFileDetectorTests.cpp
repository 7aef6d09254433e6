/*
 * Writes real files into a temporary folder, wraps their paths in rows and checks which groups
 * DuplicateFileDetector::findDuplicates returns. The helpers carry the pattern: content builds the
 * bytes, fileRow makes the row, and groupsOf turns the index into lists of ids to compare with an
 * expected list. The cases go from plain content comparison through large mixed sets to links,
 * files altered after their rows were made, cancellation, loosely spelled paths and access times.
 * Files must be in their final state before findDuplicates is called, because the detector reads
 * them from disk during that call.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "core/LargeFiles/DuplicateFileDetector.hpp"
#include "platform/Sha256/Sha256.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

// Builds size copies of fill and turns the byte at marker into '#'. A marker at or past the end is
// ignored, and the default npos is never below size, so content(50'000, 'r') is uniform while
// content(50'000, 'r', 10) differs from it in one byte.
std::string content(std::size_t size, char fill, std::size_t marker = std::string::npos) {
    std::string text(size, fill);
    if (marker < size) {
        text[marker] = '#';
    }
    return text;
}

// The row claims one byte whatever the file holds, so a reported size can't come from the row: the
// ten-byte pair below still gets sizeBytes 10. Other fields passed in extra, such as
// componentPaths, are kept.
LargeFile fileRow(const std::string& path, LargeFile::Fields extra = {}) {
    extra.path = path;
    extra.sizeBytes = 1;
    return LargeFile(extra, "/nonexistent-home");
}

// Only the outer list is sorted, which makes the order of the groups irrelevant. Ids inside a
// group stay in the detector's order, so expectations must list them in that order too.
std::vector<std::vector<std::string>> groupsOf(const DuplicateIndex& index) {
    std::vector<std::vector<std::string>> out;
    for (const auto& group : index.groups) {
        out.push_back(group.fileIDs);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(DuplicateFileDetector, GroupsByContentOnly) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // name -> content
        std::vector<std::vector<std::string>> groups;            // names
    };
    const std::string big = content(200'000, 'a');
    // Empty groups mean that nothing may match, which includes two empty files. The markers place
    // a single differing byte: offset 4,096 in a 4,097-byte file is the first byte after a
    // 4,096-byte block, and offset 89,999 in 90,000 bytes is the last one.
    const Case cases[] = {
        {"nothing of equal size", {{"a", "1"}, {"b", "22"}}, {}},
        {"two small copies", {{"a", "0123456789"}, {"b", "0123456789"}}, {{"a", "b"}}},
        {"same head and tail, other middle",
         {{"a", big}, {"b", content(200'000, 'a', 100'000)}},
         {}},
        {"overlapping sample windows",
         {{"a", content(100'000, 'z')}, {"b", content(100'000, 'z')}},
         {{"a", "b"}}},
        {"two contents in one size",
         {{"a", content(70'000, 'p')},
          {"b", content(70'000, 'p')},
          {"c", content(70'000, 'p')},
          {"d", content(70'000, 'q')},
          {"e", content(70'000, 'q')}},
         {{"a", "b", "c"}, {"d", "e"}}},
        {"empty files", {{"a", ""}, {"b", ""}}, {}},
        {"one block exactly",
         {{"a", content(4'096, 'o')}, {"b", content(4'096, 'o')}},
         {{"a", "b"}}},
        {"first blocks differ", {{"a", content(50'000, 'r', 10)}, {"b", content(50'000, 'r')}}, {}},
        {"one byte past the first block differs",
         {{"a", content(4'097, 'v', 4'096)}, {"b", content(4'097, 'v')}},
         {}},
        {"same first block, other last byte",
         {{"a", content(90'000, 's', 89'999)},
          {"b", content(90'000, 's')},
          {"c", content(90'000, 's')}},
         {{"b", "c"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case lets names such as a and b be reused without one case overwriting the
        // files of another.
        const std::string folder = dir.makeDir("case" + std::to_string(n++));
        std::vector<LargeFile> rows;
        for (const auto& [name, text] : c.files) {
            // writeFile takes a path relative to the temporary folder, so only the last component
            // of folder goes in, giving case0/a for the first file.
            rows.push_back(
                fileRow(dir.writeFile(fs::path(folder).filename().string() + "/" + name, text)));
        }
        std::vector<std::vector<std::string>> expected;
        for (const auto& names : c.groups) {
            std::vector<std::string> ids;
            for (const auto& name : names) {
                ids.push_back(folder + "/" + name);
            }
            expected.push_back(ids);
        }
        EXPECT_EQ(groupsOf(DuplicateFileDetector().findDuplicates(rows)), expected);
    }

    const std::string a = dir.writeFile("ten/a", "0123456789");
    dir.writeFile("ten/b", "0123456789");
    const auto index = DuplicateFileDetector().findDuplicates({fileRow(a), fileRow(dir / "ten/b")});
    ASSERT_EQ(index.groups.size(), 1u);
    // The group id is the SHA-256 of the full content in hex, so it depends on the bytes and not
    // on paths or row order.
    EXPECT_EQ(index.groups[0].id, Sha256::hex(Sha256::of("0123456789")));
    EXPECT_EQ(index.groups[0].sizeBytes, 10);
    EXPECT_EQ(index.groups[0].copyCount(), 2u);
}

// Many sizes with little to read each are confirmed side by side; every set
// is still found, whole and alone, and big sizes beside them too.
TEST(DuplicateFileDetector, ManySmallSetsAndBigOnesAreAllFound) {
    TempDir dir;
    std::vector<LargeFile> rows;
    std::vector<std::vector<std::string>> expected;
    for (int i = 0; i < 300; ++i) {
        // Sizes run from 1,000 to 12,063 in steps of 37, so no two values of i share one and a
        // size holds just its three files.
        const std::size_t size = 1'000 + 37 * static_cast<std::size_t>(i);
        const char fill = static_cast<char>('a' + i % 26);
        const auto name = [&](const char* copy) { return std::to_string(i) + copy; };
        // The copies carry '#' at offset i % 7, at most 6, while the other file has it in its last
        // byte. For i = 8 that is offset 1 against offset 1,295, so the contents can't coincide.
        rows.push_back(fileRow(dir.writeFile(name("-1"), content(size, fill, i % 7))));
        rows.push_back(fileRow(dir.writeFile(name("-2"), content(size, fill, i % 7))));
        // Same size, other content: never part of the set.
        rows.push_back(fileRow(dir.writeFile(name("-other"), content(size, fill, size - 1))));
        expected.push_back({dir / name("-1"), dir / name("-2")});
    }
    for (const char* name : {"big-1", "big-2", "big-3"}) {
        rows.push_back(fileRow(dir.writeFile(name, content(2'500'000, 'B', 1'000'000))));
    }
    expected.push_back({dir / "big-1", dir / "big-2", dir / "big-3"});
    // Paths sort as text, with 10-1 before 2-1, so the order of pushing is not the order groupsOf
    // yields.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groupsOf(DuplicateFileDetector().findDuplicates(rows)), expected);
}

// One size with much to read in many small files: they are read many to a
// task, and each set among them (at the start, in the middle, at the end of
// the rows, one past a task's end) still gathers exactly its own copies.
TEST(DuplicateFileDetector, ManyFilesOfOneSizeKeepTheirOwnSets) {
    TempDir dir;
    constexpr std::size_t kSize = 5'000;
    std::vector<LargeFile> rows;
    std::vector<std::vector<std::string>> expected;
    const std::set<int> setStarts = {0, 256, 600, 1'197};
    for (int i = 0; i < 1'200; ++i) {
        // Sets of three equal files; every other file has a first block of
        // its own or (every third) a last byte of its own.
        const int set = *std::prev(setStarts.upper_bound(i));
        // set is the nearest start at or below i; 0 is among the starts, so there is always one.
        // Row 258 belongs to the set at 256, while row 259 is at distance 3 and stands alone.
        const bool inSet = i - set < 3;
        std::string text = content(kSize, 'f');
        const std::string stamp = "file " + std::to_string(inSet ? set : i);
        // Row 300 gets "file 300" at offset 4,992, so its first 4,096 bytes equal those of the
        // other files stamped at the end; row 301 gets its stamp at offset 0. Replacing as many
        // characters as are inserted keeps the size at 5,000.
        text.replace(i % 3 == 0 && !inSet ? kSize - stamp.size() : 0, stamp.size(), stamp);
        const std::string name = "f" + std::to_string(i);
        rows.push_back(fileRow(dir.writeFile(name, text)));
        // Rows come in ascending order, so the list opened at a set's first row is still the last
        // one when its other two members arrive.
        if (inSet) {
            if (i == set) {
                expected.emplace_back();
            }
            expected.back().push_back(dir / name);
        }
    }
    for (auto& group : expected) {
        std::sort(group.begin(), group.end());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groupsOf(DuplicateFileDetector().findDuplicates(rows)), expected);
}

TEST(DuplicateFileDetector, OneFileIsNeverItsOwnDuplicate) {
    TempDir dir;
    const auto a = dir.writeFile("a.bin", "same bytes");
    const auto b = dir / "b.bin";
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);  // two names, one inode
    const auto c = dir.writeFile("c.bin", "same bytes");
    fs::create_symlink(c, dir / "c-alias.bin");
    dir.makeDir("sub");
    fs::create_directory_symlink(dir.path(), dir / "sub/up");
    const auto folder = dir.makeDir("Bundle.pvm");
    dir.writeFile("d.bin", "same bytes");

    // Hard links take no part; a link row is not a regular file; the same
    // file reached through a linked folder counts once.
    auto index = DuplicateFileDetector().findDuplicates(
        {fileRow(a), fileRow(b), fileRow(c), fileRow(dir / "c-alias.bin"),
         fileRow(dir / "sub/up/c.bin"), fileRow(folder),
         fileRow(dir / "d.bin", {.componentPaths = std::vector<std::string>{dir / "d.bin", a}})});
    // One more accepted file beside c would make a group here. The row for d.bin is kept out by
    // its two component paths; the next call passes it without them and it pairs with c.
    EXPECT_TRUE(index.isEmpty());

    index = DuplicateFileDetector().findDuplicates(
        {fileRow(c), fileRow(dir / "sub/up/c.bin"), fileRow(dir / "d.bin")});
    // The group names c by its direct path, not by the one through sub/up.
    EXPECT_EQ(groupsOf(index), (std::vector<std::vector<std::string>>{{c, dir / "d.bin"}}));
}

TEST(DuplicateFileDetector, FilesThatChangeOrVanishDropOut) {
    TempDir dir;
    const std::string text = content(300'000, 'k');
    const auto a = dir.writeFile("a", text);
    const auto b = dir.writeFile("b", text);
    const auto c = dir.writeFile("c", text);
    const auto d = dir.writeFile("d", text);
    std::vector<LargeFile> rows = {fileRow(a), fileRow(b), fileRow(c), fileRow(d)};
    // Between the scan and the detection: one file deleted, one unreadable,
    // one grown.
    fs::remove(b);
    // The temporary stream closes at the end of this statement, so the four extra bytes are
    // written before detection and d, now 300,004 bytes long, has no partner of its size.
    std::ofstream(d, std::ios::app) << "more";
    ::chmod(c.c_str(), 0);
    // Root can read a file whatever its mode bits, so c then still pairs with a. For another user,
    // a is left without a partner.
    const bool readsAnything = ::geteuid() == 0;
    const auto index = DuplicateFileDetector().findDuplicates(rows);
    if (readsAnything) {
        EXPECT_EQ(groupsOf(index), (std::vector<std::vector<std::string>>{{a, c}}));
    } else {
        EXPECT_TRUE(index.isEmpty());
    }
    // A file whose content differs from the size read first never matches.
    const auto e = dir.writeFile("e", text);
    const auto f = dir.writeFile("f", text);
    std::vector<LargeFile> pair = {fileRow(e), fileRow(f)};
    // The new text has the same 300,000 bytes, so the size still matches e and only the content
    // tells the two apart.
    std::ofstream(f, std::ios::trunc) << content(300'000, 'j');
    EXPECT_TRUE(DuplicateFileDetector().findDuplicates(pair).isEmpty());
}

TEST(DuplicateFileDetector, StopGivesTheEmptyIndex) {
    TempDir dir;
    std::vector<LargeFile> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(fileRow(dir.writeFile("f" + std::to_string(i), content(3'000'000, 'm'))));
    }
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(DuplicateFileDetector().findDuplicates(rows, stop.get_token()).isEmpty());
    // The same rows without a stopped token do give a group, so the empty index above came from
    // the stop and not from the files.
    EXPECT_EQ(DuplicateFileDetector().findDuplicates(rows).groups.size(), 1u);
}

TEST(DuplicateFileDetector, RowsSpelledLooselyAreReadUnderTheirStandardPath) {
    TempDir dir;
    dir.makeDir("sub");
    const std::string text = content(10'000, 'q');
    dir.writeFile("a", text);
    dir.writeFile("b", text);
    dir.writeFile("c", text);
    // A dot, a doubled slash and a way back up; the last row names `a` again.
    const std::vector<LargeFile> rows = {fileRow(dir.path() + "/./a"), fileRow(dir.path() + "//b"),
                                         fileRow(dir.path() + "/sub/../c"), fileRow(dir / "a")};
    // The first and last rows lead to one file, so the group has three ids rather than four, and a
    // appears under the id of its first row.
    EXPECT_EQ(groupsOf(DuplicateFileDetector().findDuplicates(rows)),
              (std::vector<std::vector<std::string>>{{rows[0].id, rows[1].id, rows[2].id}}));
}

TEST(DuplicateFileDetector, ReadingLeavesTheFilesAccessTimes) {
    // The large-file list shows the later of the access and change times as
    // "last used": comparing files is no use of them.
    TempDir dir;
    const std::string text = content(200'000, 'z');
    const std::vector<std::string> paths = {dir.writeFile("a", text), dir.writeFile("b", text)};
    // A time this old makes an update easy to see: under Linux's relatime, reading a file
    // refreshes an access time more than a day old.
    const timespec yearAgo{::time(nullptr) - 365 * 24 * 3600, 0};
    const timespec times[2] = {yearAgo, yearAgo};
    for (const auto& path : paths) {
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    const auto index =
        DuplicateFileDetector().findDuplicates({fileRow(paths[0]), fileRow(paths[1])});
    // Finding the group shows that the contents were compared, so the unchanged times below can't
    // be explained by files that were never read.
    ASSERT_EQ(index.groups.size(), 1u);
    for (const auto& path : paths) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_atim.tv_sec, yearAgo.tv_sec) << path;
    }
}
