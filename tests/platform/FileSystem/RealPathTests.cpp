#include "platform/FileSystem/RealPath.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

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

}  // namespace
}  // namespace vorlo
