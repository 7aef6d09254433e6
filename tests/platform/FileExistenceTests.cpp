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
        bool itemFolder;
        bool targetFolder;
        bool link;
    };
    const Case cases[] = {
        {dir / "file", true, true, false, false, false},
        {dir / "folder", true, true, true, true, false},
        {dir / "missing", false, false, false, false, false},
        {"", false, false, false, false, false},
        {dir / "live", true, true, false, false, true},
        {dir / "folderlink", true, true, false, true, true},
        // A link that leads nowhere is still an item at its path.
        {dir / "dangling", true, false, false, false, true},
        {dir / "chain", true, false, false, false, true},
        {dir / "loopA", true, false, false, false, true},
        // Links before the last component are followed by both.
        {dir / "folderlink/../file", true, true, false, false, false},
        {dir / "dangling/inner", false, false, false, false, false},
        // A trailing slash asks for a folder: it follows a final link even for
        // the item questions, and fails on a file.
        {dir / "folderlink/", true, true, true, true, false},
        {dir / "dangling/", false, false, false, false, false},
        {dir / "file/", false, false, false, false, false},
        {dir / "folder/", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(itemExists(c.path), c.item) << c.path;
        EXPECT_EQ(targetExists(c.path), c.target) << c.path;
        EXPECT_EQ(itemIsFolder(c.path), c.itemFolder) << c.path;
        EXPECT_EQ(targetIsFolder(c.path), c.targetFolder) << c.path;
        EXPECT_EQ(itemIsLink(c.path), c.link) << c.path;
    }
}

}  // namespace
}  // namespace vorlo
