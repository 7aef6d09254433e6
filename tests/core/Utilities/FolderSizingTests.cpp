#include "core/Utilities/FolderSizing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <numeric>
#include <sstream>
#include <thread>

#include "core/Utilities/FileIdentity.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using namespace std::chrono_literals;
using FolderSizing::Split;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t allocated(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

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
    void TearDown() override { Locations::resetForTesting(); }

    // A fake du that logs each run's arguments (one run per line) and then
    // runs `body`.
    void fakeDu(const std::string& body) {
        Locations::setOverride(
            "/usr/bin/du", dir.writeScript("bin/du", "echo \"$*\" >> '" + log() + "'\n" + body));
    }
    std::string log() const { return dir / "du.log"; }
    std::vector<std::string> loggedRuns() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(log()));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TempDir dir;
};

TEST_F(FolderSizingTests, ChunksCutInOrder) {
    struct Case {
        std::size_t count;
        Split split;
        std::vector<std::size_t> lengths;
    };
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
        EXPECT_EQ(joined, items);
    }
}

TEST_F(FolderSizingTests, DuLinesAreReadAndAnythingElseIsPassedOver) {
    fakeDu(R"(printf '1536\t/Users/x/Library/Caches/A\n'
printf 'no tab here\n\n'
printf '\t/empty/size\n'
printf '12a\t/not/a/number\n'
printf -- '-5\t/negative\n'
printf ' 7\t/leading/space\n'
printf '99999999999999999999\t/too/big\n'
printf '9007199254740993\t/too/big/in/bytes\n'
printf '0\t/Users/x/empty\n'
printf '3\t/with\ttab'
exit 1)");
    const auto sizes = FolderSizing::directorySizes({"/Users/x/Library/Caches/A"}, Split::coarse);
    const FolderSizing::Sizes expected = {
        {"/Users/x/Library/Caches/A", 1572864},
        {"/Users/x/empty", 0},
        {"/with\ttab", 3072},
    };
    EXPECT_EQ(sizes, expected);
}

TEST_F(FolderSizingTests, DuGetsStandardizedOperandsAfterItsOptions) {
    fakeDu("exit 0");
    FolderSizing::directorySizes({"/a/./b/", "/c/../d", "//e//f", "-g"}, Split::coarse);
    FolderSizing::directorySizes({"/a"}, Split::coarse, true);
    const std::vector<std::string> expected = {
        "-skl -- /a/b /d /e/f " + fs::current_path().string() + "/-g", "-sklx -- /a"};
    EXPECT_EQ(loggedRuns(), expected);
}

TEST_F(FolderSizingTests, OutputOfAFailedOrKilledRunStillCounts) {
    fakeDu("printf '8\\t/first\\n'\nkill -9 $$\nprintf '9\\t/never\\n'");
    EXPECT_EQ(FolderSizing::directorySizes({"/first", "/never"}, Split::coarse),
              (FolderSizing::Sizes{{"/first", 8192}}));
}

TEST_F(FolderSizingTests, NoRunForNoFoldersAndNoSizesWithoutTheTool) {
    fakeDu("exit 0");
    EXPECT_TRUE(FolderSizing::directorySizes({}, Split::fine).empty());
    EXPECT_TRUE(FolderSizing::directorySizesForChunk({}).empty());
    EXPECT_TRUE(loggedRuns().empty());

    Locations::setOverride("/usr/bin/du", dir / "bin/missing-du");
    const std::string folder = dir.writeFile("data/file", 10000);
    EXPECT_TRUE(FolderSizing::directorySizes({dir / "data"}, Split::fine).empty());
    EXPECT_EQ(FolderSizing::directoryByteSizeIfMeasurable(dir / "data", false), std::nullopt);
    EXPECT_EQ(FolderSizing::directoryByteSize(dir / "data"), 0);
}

TEST_F(FolderSizingTests, EveryOperandGetsItsOwnSizeWithNestedFoldersAndSharedHardLinks) {
    // The real du, on a tree where one operand lies inside another and two
    // operands share hard-linked files.
    const std::string big = dir.writeFile("tree/a/big", 300000);
    dir.writeFile("tree/a/b/inner", 120000);
    dir.makeDir("tree/c");
    ASSERT_EQ(::link(big.c_str(), (dir / "tree/c/big-link").c_str()), 0);
    ASSERT_EQ(::link((dir / "tree/a/b/inner").c_str(), (dir / "tree/c/inner-link").c_str()), 0);
    const std::vector<std::string> folders = {dir / "tree/a", dir / "tree/a/b", dir / "tree/c",
                                              dir / "tree"};

    FolderSizing::Sizes alone;
    for (const auto& folder : folders) {
        auto size = FolderSizing::directoryByteSizeIfMeasurable(folder, false);
        ASSERT_TRUE(size) << folder;
        alone[folder] = *size;
    }
    EXPECT_GE(alone[dir / "tree/c"], allocated(big) + allocated(dir / "tree/a/b/inner"));
    EXPECT_GT(alone[dir / "tree/a"], alone[dir / "tree/a/b"]);

    EXPECT_EQ(FolderSizing::directorySizes(folders, Split::coarse), alone);
    std::vector<std::string> reversed(folders.rbegin(), folders.rend());
    EXPECT_EQ(FolderSizing::directorySizes(reversed, Split::coarse, true), alone);
}

TEST_F(FolderSizingTests, ChunksReportAsTheyFinish) {
    fakeDu(R"(for p in "$@"; do case "$p" in /*) printf '1\t%s\n' "$p";; esac; done)");
    std::vector<std::string> folders;
    for (int i = 0; i < 70; ++i) {
        folders.push_back("/f/" + std::to_string(i));
    }
    std::mutex lock;
    std::vector<int> finished;
    std::size_t reported = 0;
    const auto sizes = FolderSizing::directorySizes(
        folders, Split::fine, false,
        [&](const FolderSizing::Sizes& chunk) {
            std::lock_guard guard(lock);
            reported += chunk.size();
        },
        [&](int done, int total) {
            std::lock_guard guard(lock);
            EXPECT_EQ(total, 12);
            finished.push_back(done);
        });
    EXPECT_EQ(sizes.size(), 70u);
    EXPECT_EQ(reported, 70u);
    std::sort(finished.begin(), finished.end());
    std::vector<int> expected(12);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(finished, expected);
    EXPECT_EQ(loggedRuns().size(), 12u);
}

TEST_F(FolderSizingTests, AtMostFourDuRunsAtOnceAcrossCallers) {
    fakeDu("echo start >> '" + (dir / "events") + "'\nsleep 0.2\necho end >> '" + (dir / "events") +
           "'");
    std::vector<std::thread> callers;
    for (int i = 0; i < 5; ++i) {
        callers.emplace_back([i] {
            FolderSizing::directorySizes({"/x/" + std::to_string(i) + "/a", "/x/b", "/x/c"},
                                         Split::fine);
        });
    }
    callers.emplace_back([] { FolderSizing::directorySizesForChunk({"/y"}); });
    for (auto& caller : callers) {
        caller.join();
    }
    int running = 0;
    int most = 0;
    int runs = 0;
    std::istringstream events(readFile(dir / "events"));
    for (std::string event; std::getline(events, event);) {
        running += event == "start" ? 1 : -1;
        runs += event == "start" ? 1 : 0;
        most = std::max(most, running);
    }
    EXPECT_EQ(runs, 16);
    EXPECT_EQ(running, 0);
    EXPECT_LE(most, 4);
    EXPECT_GE(most, 2);  // they did run side by side
}

TEST_F(FolderSizingTests, StopEndsTheStartingOfRuns) {
    fakeDu(R"(for p in "$@"; do case "$p" in /*) printf '1\t%s\n' "$p";; esac; done)");
    {
        // Stopped right after the second permit was taken: only the first run went.
        std::stop_source source;
        int permits = 0;
        FolderSizing::ScopedAfterTakingPermit hook([&] {
            if (++permits == 2) {
                source.request_stop();
            }
        });
        const auto sizes = FolderSizing::directorySizes({"/one", "/two", "/three"}, Split::fine,
                                                        false, {}, {}, source.get_token());
        EXPECT_EQ(sizes, (FolderSizing::Sizes{{"/one", 1024}}));
        EXPECT_EQ(permits, 2);

        std::stop_source stopped;
        stopped.request_stop();
        EXPECT_TRUE(FolderSizing::directorySizesForChunk({"/four"}, stopped.get_token()).empty());
    }
    EXPECT_EQ(loggedRuns().size(), 1u);

    // Stopped while waiting for a permit that four other runs hold.
    std::latch admitted(4);
    std::latch release(1);
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i) {
        holders.emplace_back([&] {
            FolderSizing::ScopedAfterTakingPermit hook([&] {
                admitted.count_down();
                release.wait();
            });
            FolderSizing::directorySizesForChunk({"/held"});
        });
    }
    admitted.wait();
    std::stop_source source;
    std::thread stopper([&] {
        std::this_thread::sleep_for(300ms);
        source.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        FolderSizing::directorySizes({"/waiting"}, Split::coarse, false, {}, {}, source.get_token())
            .empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    stopper.join();
    release.count_down();
    for (auto& holder : holders) {
        holder.join();
    }
    EXPECT_EQ(loggedRuns().size(), 5u);
}

TEST_F(FolderSizingTests, WalkSumsAllocatedBytesOfRegularFilesAndTheirLatestUse) {
    const std::string a = dir.writeFile("walk/a.bin", 20000);
    const std::string hidden = dir.writeFile("walk/.hidden/deep/b.bin", 5000);
    setTimes(a, 1600000000, 1610000000);
    setTimes(hidden, 1650000000, 1620000000);
    // A hard link counts once per path; a symbolic link (to a large file
    // outside) counts nothing, nor does a folder's own size.
    ASSERT_EQ(::link(a.c_str(), (dir / "walk/a-link.bin").c_str()), 0);
    const std::string outside = dir.writeFile("outside/large.bin", 4000000);
    fs::create_symlink(outside, dir / "walk/to-large");
    fs::create_directory_symlink(dir / "outside", dir / "walk/to-outside");
    // A sparse file counts its allocated bytes, not its length.
    const int fd = ::open((dir / "walk/sparse").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 50'000'000), 0);
    ::close(fd);
    setTimes(dir / "walk/sparse", 1500000000, 1500000000);
    // Package contents count unless packages are skipped.
    const std::string packaged = dir.writeFile("walk/Tool.app/Contents/MacOS/Tool", 70000);
    setTimes(packaged, 1700000000, 1700000000);
    ::mkfifo((dir / "walk/fifo").c_str(), 0644);

    const std::int64_t loose =
        2 * allocated(a) + allocated(hidden) + allocated(dir / "walk/sparse");
    ASSERT_LT(allocated(dir / "walk/sparse"), 1'000'000);

    const auto withPackages = FolderSizing::walkedSize(dir / "walk", false);
    EXPECT_EQ(withPackages.bytes, loose + allocated(packaged));
    EXPECT_EQ(withPackages.lastUsed, at(1700000000));

    const auto skippingPackages = FolderSizing::walkedSize(dir / "walk", true);
    EXPECT_EQ(skippingPackages.bytes, loose);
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
    EXPECT_EQ(FolderSizing::walkedSize(dir / "walk", false).bytes, allocated(visible));
}

TEST_F(FolderSizingTests, SingleItemFacts) {
    const std::string file = dir.writeFile("item", 12345);
    setTimes(file, 1600000000, 1610000000);
    fs::create_symlink(file, dir / "link");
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
    EXPECT_EQ(std::hash<FileIdentity>{}(*FileIdentity::forPath(dir / "hard")),
              std::hash<FileIdentity>{}(*identity));
}

}  // namespace
}  // namespace vorlo
