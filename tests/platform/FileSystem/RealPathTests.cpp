#include "platform/FileSystem/RealPath.hpp"
#include "platform/FileSystem/RealPathMemo.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

// What the C library's realpath answers, and the error it leaves.
struct Answer {
    std::optional<std::string> path;
    int error = 0;
};

Answer library(const std::string& path) {
    errno = 0;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return {real ? std::optional<std::string>(real.get()) : std::nullopt, real ? 0 : errno};
}

Answer ours(const std::string& path) {
    errno = 0;
    const auto real = realPath(path);
    return {real, real ? 0 : errno};
}

TEST(RealPath, AnswersAsTheLibraryDoesWithItsErrors) {
    const testing::TempDir dir;
    dir.writeFile("folder/file", "x");
    dir.makeDir("folder/inner");
    fs::create_symlink(dir / "folder", dir / "folderlink");
    fs::create_symlink("folder/inner", dir / "relativelink");
    fs::create_symlink(dir / "folder/file", dir / "filelink");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "loopB", dir / "loopA");
    fs::create_symlink(dir / "loopA", dir / "loopB");
    dir.makeDir("closed/inside");
    ::chmod((dir / "closed").c_str(), 0);

    const std::string cases[] = {
        dir.path(),
        dir / "folder",
        dir / "folder/file",
        dir / "folderlink",
        dir / "folderlink/inner",
        dir / "folderlink/../folder/./file",
        dir / "relativelink",
        dir / "relativelink/..",
        dir / "filelink",
        dir / "folder//inner/",
        // Failures: a missing part, a dangling link, a loop, a file as a
        // folder, a folder that may not be searched, nothing at all.
        dir / "missing",
        dir / "missing/deeper",
        dir / "dangling",
        dir / "loopA",
        dir / "folder/file/",
        dir / "folder/file/more",
        dir / "closed/inside",
        "",
        "/",
    };
    for (const auto& path : cases) {
        const Answer expected = library(path);
        const Answer actual = ours(path);
        EXPECT_EQ(actual.path, expected.path) << path;
        EXPECT_EQ(actual.error, expected.error) << path;
    }
    ::chmod((dir / "closed").c_str(), 0755);
}

TEST(RealPath, ARelativePathStartsAtTheCurrentFolder) {
    const testing::TempDir dir;
    dir.makeDir("here/sub");
    const fs::path before = fs::current_path();
    fs::current_path(dir / "here");
    const auto resolved = realPath("sub/../sub");
    const auto expected = library("sub/../sub").path;
    fs::current_path(before);
    ASSERT_TRUE(expected);
    EXPECT_EQ(resolved, expected);
}

TEST(RealPath, AMemoKeepsItsFirstAnswersUntilItEnds) {
    const testing::TempDir dir;
    dir.makeDir("a");
    dir.makeDir("b");
    const std::string link = dir / "link";
    const std::string missing = dir / "missing";
    fs::create_symlink(dir / "a", link);
    {
        const RealPathMemo memo;
        EXPECT_EQ(realPath(link), dir / "a");
        EXPECT_FALSE(ours(missing).path);
        fs::remove(link);
        fs::create_symlink(dir / "b", link);
        dir.makeDir("missing");
        EXPECT_EQ(realPath(link), dir / "a") << "asked again inside the memo";
        const Answer stillMissing = ours(missing);
        EXPECT_FALSE(stillMissing.path);
        EXPECT_EQ(stillMissing.error, ENOENT);
        {
            const RealPathMemo inner;
            EXPECT_EQ(realPath(link), dir / "b") << "an inner memo starts empty";
        }
        EXPECT_EQ(realPath(link), dir / "a") << "the outer memo is back";
        // Another thread has no memo.
        std::optional<std::string> elsewhere;
        std::thread([&] { elsewhere = realPath(link); }).join();
        EXPECT_EQ(elsewhere, dir / "b");
    }
    EXPECT_EQ(realPath(link), dir / "b");
    EXPECT_EQ(realPath(missing), dir / "missing");
}

}  // namespace
}  // namespace vorlo
