#include "core/Utilities/DirectoryListingMemo.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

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

    auto names = [](Names listed) {
        return std::make_shared<const DirectoryListingMemo::Listing>(
            DirectoryListingMemo::Listing{std::move(listed)});
    };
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

// A name the listing holds as no link is there without a look at the disk; a
// listed link is followed, a name the listing lacks is not looked for.
TEST(DirectoryListingMemo, OnlyNamesListedAsNoLinksAreTakenAsThere) {
    TempDir dir;
    const std::string folder = dir.makeDir("f");
    dir.writeFile("f/on-disk", "");
    dir.writeFile("f/unlisted", "");
    ASSERT_EQ(::symlink("missing", (dir / "f/a-link").c_str()), 0);
    const DirectoryListingMemo::Listings listings = {
        {folder,
         std::make_shared<const DirectoryListingMemo::Listing>(
             DirectoryListingMemo::Listing{{"a-link", "listed", "on-disk"}, {false, true, true}})}};
    struct Case {
        const char* name;
        bool withMemo;
        bool withoutMemo;
    };
    const Case cases[] = {
        {"listed", true, false},    // only the listing knows it
        {"on-disk", true, true},    //
        {"a-link", false, false},   // followed: it leads nowhere
        {"unlisted", false, true},  // the listing says it is not there
        {"Listed", false, false},   // names are matched exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirectoryListingMemo::leadsToItem(folder, c.name), c.withoutMemo);
        const DirectoryListingMemo memo(listings);
        EXPECT_EQ(DirectoryListingMemo::leadsToItem(folder, c.name), c.withMemo);
    }
}

}  // namespace
}  // namespace vorlo
