#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "platform/FileSystem/AtomicFile.hpp"
#include "support/ChildProcesses.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended and been reaped.
pid_t deadProcess() {
    pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(AtomicFile, ALinkOrAFolderInTheFilesPlaceIsRefusedAndNothingIsWrittenThroughIt) {
    enum class Shape { linkToFile, danglingLink, folder };
    for (Shape shape : {Shape::linkToFile, Shape::danglingLink, Shape::folder}) {
        SCOPED_TRACE(static_cast<int>(shape));
        TempDir dir;
        const std::string target = dir / "elsewhere/target.json";
        const std::string path = dir / "state.json";
        dir.makeDir("elsewhere");
        if (shape == Shape::linkToFile) {
            dir.writeFile("elsewhere/target.json", "precious");
            fs::create_symlink(target, path);
        } else if (shape == Shape::danglingLink) {
            fs::create_symlink(target, path);
        } else {
            dir.makeDir("state.json");
        }

        const AtomicFile::StateFile read = AtomicFile::readState(path);
        if (shape == Shape::linkToFile) {
            // Read through the link to the user's own file, never written through it.
            EXPECT_EQ(read.status, AtomicFile::StateFile::Status::read);
            EXPECT_TRUE(read.throughLink);
            EXPECT_EQ(read.contents, "precious");
        } else {
            EXPECT_EQ(read.status, AtomicFile::StateFile::Status::refused);
        }
        auto written = AtomicFile::write(path, "new", AtomicFile::Original::keepAside);
        ASSERT_TRUE(written.has_value());
        EXPECT_NE(written->find(path), std::string::npos) << *written;
        auto appended = AtomicFile::appendLines(path, "line\n");
        ASSERT_TRUE(appended.has_value());

        if (shape == Shape::folder) {
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_TRUE(fs::is_empty(path));
        } else {
            EXPECT_TRUE(fs::is_symlink(path));
            if (shape == Shape::linkToFile) {
                EXPECT_EQ(AtomicFile::read(target), "precious");
            } else {
                EXPECT_FALSE(fs::exists(target));
            }
        }
        // Nothing beside it either: no temporary, no copy.
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"elsewhere", "state.json"}));
    }
}

TEST(AtomicFile, ALinkToAFifoADeviceOrAnOversizedFileIsNotRead) {
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.writeFile("huge.json", "{}");
    fs::resize_file(huge, AtomicFile::maxLinkedStateFileBytes + 1);  // sparse
    for (const std::string& target : {fifo, std::string("/dev/zero"), huge}) {
        SCOPED_TRACE(target);
        const std::string path = dir / "state.json";
        fs::remove(path);
        fs::create_symlink(target, path);
        // A FIFO with no writer would block a reader forever; /dev/zero never ends.
        const AtomicFile::StateFile read = AtomicFile::readState(path);
        EXPECT_EQ(read.status, AtomicFile::StateFile::Status::refused);
        EXPECT_TRUE(read.contents.empty());
        EXPECT_NE(read.failure.find(path), std::string::npos) << read.failure;
    }
}

TEST(AtomicFile, ReadsARegularFileOrAFileOfTheKernelsAndNothingElseWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = dir.writeFile("plain.json", "{\"a\": 1}");
    fs::create_symlink(fifo, dir / "to-fifo");
    fs::create_symlink("/dev/zero", dir / "to-zero");
    fs::create_symlink(plain, dir / "to-plain");
    dir.makeDir("folder");
    struct Case {
        std::string path;
        // What is read; nothing: refused.
        std::function<bool(const std::optional<std::string>&)> expected;
    };
    const auto refused = [](const std::optional<std::string>& text) { return !text; };
    const auto plainText = [](const std::optional<std::string>& text) {
        return text == "{\"a\": 1}";
    };
    const Case cases[] = {
        // A FIFO no one writes would block the reader for good.
        {fifo, refused},
        {dir / "to-fifo", refused},
        // /dev/zero never ends: read until the memory runs out.
        {dir / "to-zero", refused},
        {dir / "folder", refused},
        {dir / "missing", refused},
        {plain, plainText},
        {dir / "to-plain", plainText},
        // The kernel's files report no size, yet have contents.
        {"/proc/self/stat",
         [](const std::optional<std::string>& text) {
             return text && text->starts_with(std::to_string(::getpid()) + " (");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = vorlo::testing::inChildProcessWithin(
            std::chrono::seconds(10), [&] { return c.expected(AtomicFile::read(c.path)); });
        EXPECT_EQ(answer, std::optional(true)) << "nullopt: the read blocked or crashed";
    }
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissions) {
    for (mode_t mode : {0444, 0600, 0640}) {
        TempDir dir;
        const std::string path = dir.writeFile("state.json", "old");
        ::chmod(path.c_str(), mode);
        ASSERT_EQ(AtomicFile::write(path, "new"), std::nullopt);
        EXPECT_EQ(AtomicFile::read(path), "new");
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

TEST(AtomicFile, TemporariesLeftByDeadWritersGoBeforeTheNextWrite) {
    TempDir dir;
    const std::string path = dir.writeFile("state.json", "old");
    const std::string dead = ".state.json.tmp-" + std::to_string(deadProcess()) + "-1f";
    const std::string older = ".state.json.tmp-9a8b7c";  // from a version without ids
    const std::string live = ".state.json.tmp-" + std::to_string(::getppid()) + "-2e";
    const std::string ours = ".state.json.tmp-" + std::to_string(::getpid()) + "-3d";
    for (const std::string& name : {dead, older, live, ours}) {
        dir.writeFile(name, std::string(1000, 'x'));
    }
    dir.writeFile(".other.json.tmp-1-1", "not ours to judge");

    ASSERT_EQ(AtomicFile::write(path, "new"), std::nullopt);
    std::vector<std::string> kept{live, ours, ".other.json.tmp-1-1", "state.json"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(namesIn(dir.path()), kept);
}

// A writer killed at any moment leaves the old or the new file whole, and its
// leftover temporary is gone after the next write.
TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesAWholeFileAndNoLeftoverAfterTheNextWrite) {
    TempDir dir;
    const std::string path = dir / "state.json";
    const std::string a(800'000, 'a');
    const std::string b(800'000, 'b');
    ASSERT_EQ(AtomicFile::write(path, a), std::nullopt);
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                AtomicFile::write(path, i % 2 ? a : b);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20'000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        auto contents = AtomicFile::read(path);
        ASSERT_TRUE(contents == a || contents == b) << "round " << round;

        ASSERT_EQ(AtomicFile::write(path, a), std::nullopt);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"state.json"}) << round;
    }
}

TEST(AtomicFile, AFailedWriteLeavesADamagedOriginalWhereItWasAndKeepsItOnceWritten) {
    TempDir dir;
    const std::string path = dir.writeFile("state.json", "{ damaged");
    {
        AtomicFile::ScopedWriteFault fullDisk(ENOSPC, 3);
        auto failure = AtomicFile::write(path, "{\"fresh\": 1}", AtomicFile::Original::keepAside);
        ASSERT_TRUE(failure.has_value());
    }
    EXPECT_EQ(AtomicFile::read(path), "{ damaged");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"state.json"});

    ASSERT_EQ(AtomicFile::write(path, "{\"fresh\": 1}", AtomicFile::Original::keepAside),
              std::nullopt);
    EXPECT_EQ(AtomicFile::read(path), "{\"fresh\": 1}");
    auto names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[1].starts_with("state.json.damaged-")) << names[1];
    EXPECT_EQ(AtomicFile::read(dir / names[1]), "{ damaged");
}

TEST(AtomicFile, AFailedAppendLeavesNoFragment) {
    TempDir dir;
    const std::string path = dir.writeFile("log.jsonl", "one\ntorn");
    {
        AtomicFile::ScopedWriteFault fullDisk(ENOSPC, 4);
        EXPECT_TRUE(AtomicFile::appendLines(path, "two\nthree\n").has_value());
        // A new file is not created at all.
        EXPECT_TRUE(AtomicFile::appendLines(dir / "new.jsonl", "two\n").has_value());
    }
    EXPECT_EQ(AtomicFile::read(path), "one\ntorn");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"log.jsonl"});

    ASSERT_EQ(AtomicFile::appendLines(path, "two\n"), std::nullopt);
    EXPECT_EQ(AtomicFile::read(path), "one\ntorn\ntwo\n");
    ASSERT_EQ(AtomicFile::appendLines(dir / "new.jsonl", "first\n"), std::nullopt);
    EXPECT_EQ(AtomicFile::read(dir / "new.jsonl"), "first\n");
}
