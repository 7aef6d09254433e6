/*
 * Checks which files are accepted as desktop entries and which names resolve to a program. The
 * reading test lays out regular, oversized, linked, endless, pipe and folder entries, and reads
 * each in a child process so that a stuck read ends as a failure. The lookup test changes the
 * working folder and PATH, both process-wide, so that relative names would find something if they
 * were followed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "platform/DesktopEntry/DesktopEntry.hpp"
#include "support/ChildProcesses.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Entries lie in folders users and packages write: what lies there under an
// entry's name may be no file at all, or one that never ends.
TEST(DesktopEntryFiles, OnlyASmallRegularFileIsReadAsAnEntry) {
    const TempDir dir;
    const std::string header = "[Desktop Entry]\nName=Editor\n# ";
    // The header ends in an opened comment line, so the padding adds bytes but no key. The size
    // must be at least the header's length, or the unsigned subtraction wraps around.
    const auto padded = [&](std::size_t size) {
        return header + std::string(size - header.size(), 'x');
    };
    dir.writeFile("entry.desktop", header + "\n");
    dir.writeFile("largest.desktop", padded(DesktopEntry::maxFileBytes));
    // One byte past the limit refuses the whole file, even though its keys lie at the very start.
    dir.writeFile("too-large.desktop", padded(DesktopEntry::maxFileBytes + 1));
    fs::create_symlink(dir / "entry.desktop", dir / "linked.desktop");
    fs::create_symlink("/dev/zero", dir / "endless.desktop");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo((dir / "fifo.desktop").c_str(), 0600), 0);
    dir.makeDir("folder.desktop");

    struct Case {
        std::string name;
        bool read;
    };
    for (const auto& c : std::vector<Case>{{"entry.desktop", true},
                                           {"largest.desktop", true},
                                           {"linked.desktop", true},
                                           {"too-large.desktop", false},
                                           {"endless.desktop", false},
                                           {"fifo.desktop", false},
                                           {"folder.desktop", false},
                                           {"missing.desktop", false}}) {
        const std::string file = dir / c.name;
        // No value means that the child gave no answer in time or crashed; a value carries the
        // result of the check made inside it.
        const auto answered = testing::inChildProcessWithin(std::chrono::seconds(10), [&] {
            const auto keys = DesktopEntry::readGroup(file, "Desktop Entry");
            // A refused file and a missing one look the same to the caller: both give an empty
            // group.
            return c.read ? keys.size() == 1 && keys.at("Name") == "Editor" : keys.empty();
        });
        ASSERT_TRUE(answered.has_value()) << c.name << ": blocked or crashed the reader";
        EXPECT_TRUE(*answered) << c.name;
    }
}

// A program named by a relative path would be whatever lies at that path
// below the app's working folder.
TEST(DesktopEntryFiles, AProgramIsAnAbsolutePathOrFoundInAnAbsoluteFolderOfThePath) {
    const TempDir dir;
    const std::string inBin = dir.writeScript("bin/viewer", "exit 0");
    const std::string inTools = dir.writeScript("tools/viewer", "exit 0");
    dir.writeFile("tools/notes", "not a program");
    const fs::path before = fs::current_path();
    // From here bin/viewer really exists relative to the working folder, so an empty result for it
    // means refusal and not absence.
    fs::current_path(dir.path());
    struct Case {
        std::string name;
        std::string path;
        std::optional<std::string> found;
    };
    // With PATH set to bin and then the absolute tools folder, the relative bin is skipped
    // although it holds a viewer, and the one in tools is found.
    for (const auto& c : std::vector<Case>{
             {"bin/viewer", dir / "tools", std::nullopt},
             {"./bin/viewer", dir / "tools", std::nullopt},
             {inBin, dir / "tools", inBin},
             {dir / "tools/notes", dir / "tools", std::nullopt},
             {"viewer", "bin:" + (dir / "tools"), inTools},
             {"viewer", "bin:tools", std::nullopt},
             {"", dir / "tools", std::nullopt},
         }) {
        const ScopedEnv path("PATH", c.path);
        EXPECT_EQ(DesktopEntry::findProgram(c.name), c.found) << c.name << " on " << c.path;
    }
    fs::current_path(before);
}

}  // namespace
}  // namespace vorlo
