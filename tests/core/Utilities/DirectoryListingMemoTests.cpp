#include "core/Utilities/DirectoryListingMemo.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/Utilities/DirectoryListing.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

TEST(DirectoryListingMemo, HeldFoldersAreAnsweredFromTheListingOnThisThreadOnly) {
    TempDir dir;
    const std::string held = dir.makeDir("held");
    dir.writeFile("held/on-disk", "");
    const std::string other = dir.makeDir("other");
    dir.writeFile("other/b", "");
    dir.writeFile("other/a", "");
    const std::string missing = dir / "missing";

    auto names = [](Names listed) { return std::make_shared<const Names>(std::move(listed)); };
    const DirectoryListingMemo::Listings outerListings = {{held, names({"listed"})},
                                                          {missing, names({})}};
    const DirectoryListingMemo::Listings innerListings = {{other, names({"inner"})}};
    {
        const DirectoryListingMemo outer(outerListings);
        EXPECT_EQ(directoryEntryNames(held), Names{"listed"});
        EXPECT_EQ(directoryEntryNames(missing), Names{});
        // A folder the memo does not hold is read.
        EXPECT_EQ(directoryEntryNames(other), (Names{"a", "b"}));
        {
            const DirectoryListingMemo inner(innerListings);
            EXPECT_EQ(directoryEntryNames(other), Names{"inner"});
            EXPECT_EQ(directoryEntryNames(held), Names{"on-disk"});
        }
        EXPECT_EQ(directoryEntryNames(held), Names{"listed"});
        std::optional<Names> elsewhere;
        std::thread([&] { elsewhere = directoryEntryNames(held); }).join();
        EXPECT_EQ(elsewhere, Names{"on-disk"});
    }
    EXPECT_EQ(directoryEntryNames(held), Names{"on-disk"});
    EXPECT_EQ(directoryEntryNames(missing), std::nullopt);
}

}  // namespace
}  // namespace vorlo
