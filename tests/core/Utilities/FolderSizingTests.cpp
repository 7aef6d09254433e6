/*
 * Checks folder sizing in two forms: batch sizes, compared with what du reports, and a walk that
 * also finds the latest use of the files. Batches are cut into chunks that may be measured on
 * several threads, with results and progress handed back to the caller. The fixture trees mix hard
 * links, symbolic links, sparse files, pipes and locked folders, because these are where length,
 * allocated size and reachability part ways. Paths that cannot be measured are absent from a
 * batch, while the walk gives them zero bytes and the distant past.
 */
#include "core/Utilities/FolderSizing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using namespace std::chrono_literals;
using FolderSizing::Split;

// Counts the blocks a file occupies, in units of 512 bytes, so a sparse file comes out far below
// its length. lstat measures a link itself, not its target.
std::int64_t allocated(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

// Sets the access time first and the modification time second, the order utimensat expects, and
// changes a link rather than its target. A failed assertion here ends only this helper, not the
// calling test.
void setTimes(const std::string& path, std::int64_t accessed, std::int64_t modified) {
    const timespec times[2] = {{static_cast<time_t>(accessed), 0},
                               {static_cast<time_t>(modified), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

std::chrono::system_clock::time_point at(std::int64_t seconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

class FolderSizingTests : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(FolderSizingTests, ChunksCutInOrder) {
    struct Case {
        std::size_t count;
        Split split;
        std::vector<std::size_t> lengths;
    };
    // The fine rows fit one rule: up to 64 items get a chunk each, and beyond that the length is a
    // twelfth of the count, rounded up, with a ceiling of 64. So 65 items give 6 a chunk and a
    // last one of 5, 757 give 64, and 5000 would give 417 but are held to 64, leaving 8 at the
    // end. Coarse chunks are simply filled to 64.
    const Case cases[] = {
        {0, Split::fine, {}},
        {0, Split::coarse, {}},
        {1, Split::fine, {1}},
        {64, Split::fine, std::vector<std::size_t>(64, 1)},
        {65, Split::fine, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5}},
        {756, Split::fine, std::vector<std::size_t>(12, 63)},
        {757, Split::fine, {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 53}},
        {5000, Split::fine,
         [] {
             std::vector<std::size_t> v(78, 64);
             v.push_back(8);
             return v;
         }()},
        {1, Split::coarse, {1}},
        {64, Split::coarse, {64}},
        {130, Split::coarse, {64, 64, 2}},
    };
    for (const auto& c : cases) {
        std::vector<int> items(c.count);
        std::iota(items.begin(), items.end(), 0);
        const auto parts = FolderSizing::chunks(items, c.split);
        std::vector<std::size_t> lengths;
        std::vector<int> joined;
        for (const auto& part : parts) {
            lengths.push_back(part.size());
            joined.insert(joined.end(), part.begin(), part.end());
        }
        EXPECT_EQ(lengths, c.lengths) << c.count << (c.split == Split::fine ? " fine" : " coarse");
        // Joined again, the chunks must give back the input, so no item is lost, repeated or
        // moved.
        EXPECT_EQ(joined, items);
    }
}

// What the real disk-usage tool says of each path ("du -skl", or "-sklx").
FolderSizing::Sizes diskUsage(const std::vector<std::string>& paths, bool staysOnVolume) {
    // The "--" ends the options, so an operand that begins with a dash is still taken as a path.
    std::vector<std::string> arguments{staysOnVolume ? "-sklx" : "-skl", "--"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    const auto output = ProcessRunner::run("/usr/bin/du", arguments, 60);
    EXPECT_TRUE(output);
    FolderSizing::Sizes sizes;
    std::istringstream lines(output ? output->stdoutText() : "");
    for (std::string line; std::getline(lines, line);) {
        // A line is a count of KiB, a tab and the path: "12", tab, "/x" becomes 12288 bytes for
        // /x. Cutting at the first tab keeps spaces in the path intact.
        const auto tab = line.find('\t');
        sizes[line.substr(tab + 1)] = std::stoll(line.substr(0, tab)) * 1024;
    }
    return sizes;
}

TEST_F(FolderSizingTests, SizesAreWhatDiskUsageSaysOnFixtureTrees) {
    // Hard links inside one tree and across two, a sparse file, links to a
    // file and to a folder, a pipe, an empty folder, an unreadable folder,
    // and a tree wide and deep enough to be walked by several workers.
    const std::string big = dir.writeFile("tree/a/big", 300000);
    dir.writeFile("tree/a/b/inner", 120000);
    ASSERT_EQ(::link(big.c_str(), (dir / "tree/a/big-again").c_str()), 0);
    dir.makeDir("tree/c");
    ASSERT_EQ(::link(big.c_str(), (dir / "tree/c/big-link").c_str()), 0);
    const int fd = ::open((dir / "tree/c/sparse").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The file is 80,000,000 bytes long but holds one written byte in its middle, so nearly all of
    // it is a hole. The check near the end of the test needs its size to stay under 1,000,000.
    ASSERT_EQ(::ftruncate(fd, 80'000'000), 0);
    ASSERT_EQ(::pwrite(fd, "x", 1, 40'000'000), 1);
    ::close(fd);
    fs::create_symlink(big, dir / "tree/c/to-big");
    fs::create_directory_symlink(dir / "tree/a", dir / "tree/c/to-a");
    // The target does not exist, and its name is long enough that some file systems store it in a
    // block of its own, which then counts towards the tree.
    fs::create_symlink(dir / std::string(200, 'l'), dir / "tree/c/long-link");
    ::mkfifo((dir / "tree/c/fifo").c_str(), 0644);
    dir.makeDir("tree/empty");
    dir.writeFile("tree/locked/inside/hidden", 50000);
    // Wide enough that its walk shares subfolders out to the pool.
    for (int i = 0; i < 80; ++i) {
        for (int j = 0; j < 8; ++j) {
            dir.writeFile("tree/wide/" + std::to_string(i) + "/d/" + std::to_string(j),
                          static_cast<std::size_t>(100 + 997 * j));
        }
    }
    // The superuser can read a folder whatever its mode, so locking it would prove nothing there.
    // The mode is removed only after the folder has been filled.
    const bool locks = ::geteuid() != 0;
    if (locks) {
        ASSERT_EQ(::chmod((dir / "tree/locked").c_str(), 0), 0);
    }
    // The paths overlap on purpose: a folder asked for beside its parent still gets its full size,
    // and the parent's total is not reduced by it.
    const std::vector<std::string> paths = {
        dir / "tree",        dir / "tree/a",       dir / "tree/a/b",  dir / "tree/c",
        dir / "tree/empty",  dir / "tree/locked",  dir / "tree/wide", big,
        dir / "tree/c/to-a", dir / "tree/c/sparse"};
    for (const bool staysOnVolume : {false, true}) {
        FolderSizing::Sizes expected;
        for (const auto& path : paths) {
            expected.merge(diskUsage({path}, staysOnVolume));  // one operand a run: -l counts
        }
        EXPECT_EQ(FolderSizing::directorySizes(paths, Split::fine, staysOnVolume), expected);
        EXPECT_EQ(FolderSizing::directorySizes(paths, Split::coarse, staysOnVolume), expected);
        EXPECT_EQ(FolderSizing::directoryByteSizeIfMeasurable(dir / "tree", staysOnVolume),
                  expected.at(dir / "tree"));
    }
    EXPECT_LT(FolderSizing::directoryByteSize(dir / "tree/c/sparse"), 1'000'000);
    if (locks) {
        ::chmod((dir / "tree/locked").c_str(), 0755);
    }
}

TEST_F(FolderSizingTests, PathsAreKeyedStandardizedAndMissingOnesAreAbsent) {
    dir.writeFile("a/b/file", 5000);
    EXPECT_TRUE(FolderSizing::directorySizes({}, Split::fine).empty());
    EXPECT_TRUE(FolderSizing::directorySizesForChunk({}).empty());
    // Results are looked up by the cleaned path, not the one passed in: a/./b/ is found under a/b.
    // A missing path adds no entry, which is why three paths give two sizes.
    const auto sizes = FolderSizing::directorySizes(
        {dir / "a/./b/", dir / "a/../a/b/file", dir / "missing"}, Split::coarse);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_TRUE(sizes.contains(dir / "a/b"));
    EXPECT_TRUE(sizes.contains(dir / "a/b/file"));
    // The optional form tells a missing path from an empty one; the plain form turns both into a
    // number and gives 0 here.
    EXPECT_EQ(FolderSizing::directoryByteSizeIfMeasurable(dir / "missing", false), std::nullopt);
    EXPECT_EQ(FolderSizing::directoryByteSize(dir / "missing"), 0);
}

TEST_F(FolderSizingTests, ChunksReportAsTheyFinishAndAStopEndsTheStarting) {
    // Atomic because chunks can be measured on several threads at once.
    std::atomic<int> measured = 0;
    FolderSizing::ScopedMeasurement oneKiB([&](const std::vector<std::string>& folders, bool) {
        FolderSizing::Sizes sizes;
        for (const auto& folder : folders) {
            ++measured;
            sizes[folder] = 1024;
        }
        return sizes;
    });
    std::vector<std::string> folders;
    for (int i = 0; i < 70; ++i) {
        folders.push_back("/f/" + std::to_string(i));
    }
    std::vector<int> finished;
    std::size_t reported = 0;
    // Seventy folders at 6 a chunk make 11 full chunks and one of 4, hence the total of 12. The
    // callbacks write to plain variables without a lock, so the test relies on their calls not
    // overlapping, and on the done count rising by one each time.
    const auto sizes = FolderSizing::directorySizes(
        folders, Split::fine, false,
        [&](const FolderSizing::Sizes& chunk) { reported += chunk.size(); },
        [&](int done, int total) {
            EXPECT_EQ(total, 12);
            finished.push_back(done);
        });
    EXPECT_EQ(sizes.size(), 70u);
    EXPECT_EQ(reported, 70u);
    std::vector<int> expected(12);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(finished, expected);

    // The first run left the counter at 70; from zero, it shows that a stop requested beforehand
    // keeps the measurement from being called at all.
    measured = 0;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(FolderSizing::directorySizes(folders, Split::fine, false, {}, {}, stop.get_token())
                    .empty());
    EXPECT_TRUE(FolderSizing::directorySizesForChunk({"/four"}, stop.get_token()).empty());
    EXPECT_EQ(measured.load(), 0);
}

TEST_F(FolderSizingTests, WalkSumsAllocatedBytesOfRegularFilesAndTheirLatestUse) {
    const std::string a = dir.writeFile("walk/a.bin", 20000);
    const std::string hidden = dir.writeFile("walk/.hidden/deep/b.bin", 5000);
    // One file is given a later modification time and the other a later access time, so the latest
    // use has to consider both.
    setTimes(a, 1600000000, 1610000000);
    setTimes(hidden, 1650000000, 1620000000);
    // A hard link counts once per path; a symbolic link (to a large file
    // outside) counts nothing, nor does a folder's own size.
    ASSERT_EQ(::link(a.c_str(), (dir / "walk/a-link.bin").c_str()), 0);
    // This file keeps its present times, so following either link would show in the latest use as
    // well as in the bytes.
    const std::string outside = dir.writeFile("outside/large.bin", 4000000);
    fs::create_symlink(outside, dir / "walk/to-large");
    fs::create_directory_symlink(dir / "outside", dir / "walk/to-outside");
    // A sparse file counts its allocated bytes, not its length.
    const int fd = ::open((dir / "walk/sparse").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 50'000'000), 0);
    ::close(fd);
    // Set after the truncation, which would otherwise leave a fresh modification time as the
    // latest use.
    setTimes(dir / "walk/sparse", 1500000000, 1500000000);
    // Package contents count unless packages are skipped.
    const std::string packaged = dir.writeFile("walk/Tool.app/Contents/MacOS/Tool", 70000);
    setTimes(packaged, 1700000000, 1700000000);
    ::mkfifo((dir / "walk/fifo").c_str(), 0644);

    // The first file counts twice, once for its own path and once for its hard link.
    const std::int64_t loose =
        2 * allocated(a) + allocated(hidden) + allocated(dir / "walk/sparse");
    // Makes sure the file system really left a hole; otherwise length and allocated size would be
    // too close to tell apart.
    ASSERT_LT(allocated(dir / "walk/sparse"), 1'000'000);

    const auto withPackages = FolderSizing::walkedSize(dir / "walk", false);
    EXPECT_EQ(withPackages.bytes, loose + allocated(packaged));
    EXPECT_EQ(withPackages.lastUsed, at(1700000000));

    const auto skippingPackages = FolderSizing::walkedSize(dir / "walk", true);
    EXPECT_EQ(skippingPackages.bytes, loose);
    // With the package skipped, its time of 1700000000 goes too, and the hidden file's access time
    // is the latest left.
    EXPECT_EQ(skippingPackages.lastUsed, at(1650000000));

    // The folder given may itself be a package: its contents are what is asked for.
    EXPECT_EQ(FolderSizing::walkedSize(dir / "walk/Tool.app", true).bytes, allocated(packaged));
}

TEST_F(FolderSizingTests, WalkThatCannotStartOrIsCancelledGivesWhatItHas) {
    dir.writeFile("walk/one", 8192);
    dir.writeFile("walk/sub/two", 8192);
    dir.writeFile("walk/sub/three", 8192);
    const std::string file = dir.writeFile("plain", 100);
    dir.makeDir("empty");
    // A missing path, a plain file and an empty folder give the same result, so a caller cannot
    // tell them apart by it.
    for (const std::string& folder : {dir / "missing", file, dir / "empty"}) {
        const auto size = FolderSizing::walkedSize(folder, false);
        EXPECT_EQ(size.bytes, 0) << folder;
        EXPECT_EQ(size.lastUsed, FolderSizing::distantPast) << folder;
    }

    const auto none = FolderSizing::walkedSize(dir / "walk", false, [] { return true; });
    EXPECT_EQ(none.bytes, 0);
    EXPECT_EQ(none.lastUsed, FolderSizing::distantPast);

    const std::int64_t whole = FolderSizing::walkedSize(dir / "walk", false).bytes;
    int asked = 0;
    // Two refusals let the walk go on and the third call cancels it. A count of exactly 3 shows
    // that it is not asked again, and the bytes found until then are kept instead of being
    // dropped.
    const auto part = FolderSizing::walkedSize(dir / "walk", false, [&] { return ++asked > 2; });
    EXPECT_EQ(asked, 3);
    EXPECT_GT(part.bytes, 0);
    EXPECT_LT(part.bytes, whole);
}

TEST_F(FolderSizingTests, WalkPassesOverUnreadableFolders) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not restrict the superuser";
    }
    const std::string visible = dir.writeFile("walk/visible", 8192);
    dir.writeFile("walk/locked/hidden", 8192);
    ASSERT_EQ(::chmod((dir / "walk/locked").c_str(), 0), 0);
    // The locked folder adds nothing, yet the walk carries on and still counts the file beside it.
    EXPECT_EQ(FolderSizing::walkedSize(dir / "walk", false).bytes, allocated(visible));
}

TEST_F(FolderSizingTests, SingleItemFacts) {
    const std::string file = dir.writeFile("item", 12345);
    setTimes(file, 1600000000, 1610000000);
    fs::create_symlink(file, dir / "link");
    // This is the file's length in bytes, unlike the allocated sizes checked above.
    EXPECT_EQ(FolderSizing::singleFileSize(file), 12345);
    EXPECT_EQ(FolderSizing::singleFileSize(dir / "missing"), 0);
    EXPECT_EQ(FolderSizing::contentModificationDate(file), at(1610000000));
    EXPECT_EQ(FolderSizing::contentModificationDate(dir / "missing"), FolderSizing::distantPast);

    ASSERT_EQ(::link(file.c_str(), (dir / "hard").c_str()), 0);
    const auto identity = FileIdentity::forPath(file);
    ASSERT_TRUE(identity);
    EXPECT_EQ(FileIdentity::forPath(dir / "hard"), identity);
    EXPECT_EQ(FileIdentity::forPath(dir / "link"), identity);  // links are followed
    EXPECT_NE(FileIdentity::forPath(dir.writeFile("other", 1)), identity);
    EXPECT_EQ(FileIdentity::forPath(dir / "missing"), std::nullopt);
    // Equal identities must hash alike, or a hash table would keep two names of one file as
    // separate keys.
    EXPECT_EQ(std::hash<FileIdentity>{}(*FileIdentity::forPath(dir / "hard")),
              std::hash<FileIdentity>{}(*identity));
}

}  // namespace
}  // namespace vorlo
