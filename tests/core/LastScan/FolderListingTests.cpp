#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/LastScan/FolderListing.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;

// Enough items that many names share the table's first slots; names of one
// byte and of the longest length, names that begin alike, folders, files and
// links.
TEST(FolderListing, GivesEachItemsTypeAndNothingForNamesItDoesNotHold) {
    testing::TempDir tmp;
    const std::string folder = tmp.makeDir("folder");
    std::vector<std::pair<std::string, unsigned char>> items;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "com.example.app" + std::to_string(i);
        if (i % 3 == 0) {
            fs::create_directory(folder + "/" + name);
            items.emplace_back(name, DT_DIR);
        } else if (i % 3 == 1) {
            std::ofstream(folder + "/" + name) << "x";
            items.emplace_back(name, DT_REG);
        } else {
            fs::create_symlink(folder + "/com.example.app0", folder + "/" + name);
            items.emplace_back(name, DT_LNK);
        }
    }
    const std::string longest(255, 'n');
    std::ofstream(folder + "/" + longest) << "x";
    items.emplace_back(longest, DT_REG);
    fs::create_directory(folder + "/a");
    items.emplace_back("a", DT_DIR);

    const FolderListing listing = FolderListing::read(folder);
    for (const auto& [name, type] : items) {
        const std::optional<unsigned char> listed = listing.type(name);
        ASSERT_TRUE(listed) << name;
        // A file system may leave the type open; it never gives a wrong one.
        if (*listed != DT_UNKNOWN) {
            EXPECT_EQ(*listed, type) << name;
        }
    }
    for (const std::string& absent :
         {std::string(), std::string("b"), std::string("com.example.app"),
          std::string("com.example.app30000"), std::string("com.example.app3000"),
          std::string("com.example.bpp1234"), std::string("com.example.app1 "),
          std::string(254, 'n'), std::string(256, 'n'), std::string("A")}) {
        EXPECT_FALSE(listing.type(absent)) << absent;
    }
    EXPECT_FALSE(FolderListing::read(folder + "/missing").type("a"));
    EXPECT_FALSE(FolderListing().type("a"));
}

}  // namespace
}  // namespace vorlo
