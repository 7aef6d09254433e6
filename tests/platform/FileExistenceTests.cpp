#include "platform/FileSystem/FileExistence.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

TEST(FileExistence, TheItemAndWhatItLeadsToAreTwoQuestions) {
    const testing::TempDir dir;
    dir.writeFile("file", "x");
    dir.makeDir("folder");
    fs::create_symlink(dir / "file", dir / "live");
    fs::create_symlink(dir / "folder", dir / "folderlink");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "loopB", dir / "loopA");
    fs::create_symlink(dir / "loopA", dir / "loopB");
    fs::create_symlink(dir / "dangling", dir / "chain");

    struct Case {
        std::string path;
        bool item;
        bool target;
    };
    const Case cases[] = {
        {dir / "file", true, true},
        {dir / "folder", true, true},
        {dir / "missing", false, false},
        {"", false, false},
        {dir / "live", true, true},
        {dir / "folderlink", true, true},
        // A link that leads nowhere is still an item at its path.
        {dir / "dangling", true, false},
        {dir / "chain", true, false},
        {dir / "loopA", true, false},
        // Links before the last component are followed by both.
        {dir / "folderlink/../file", true, true},
        {dir / "dangling/inner", false, false},
        // A trailing slash asks for a folder: it follows a final link even for
        // the item question, and fails on a file.
        {dir / "folderlink/", true, true},
        {dir / "dangling/", false, false},
        {dir / "file/", false, false},
        {dir / "folder/", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(itemExists(c.path), c.item) << c.path;
        EXPECT_EQ(targetExists(c.path), c.target) << c.path;
    }
}

}  // namespace
}  // namespace vorlo
