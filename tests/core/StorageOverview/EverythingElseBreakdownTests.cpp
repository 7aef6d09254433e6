/*
 * Checks the byte arithmetic that turns measured folders into storage groups, without touching a
 * disk. The helpers build a finished measurement from given sizes; the breakdown then takes off
 * bytes claimed elsewhere, splits folders at a size floor and fits the groups into the space there
 * is. Folder display names are tested on their own at the end.
 */
#include <gtest/gtest.h>

#include "core/StorageOverview/EverythingElseBreakdown.hpp"

namespace vorlo {
namespace {

using Kind = EverythingElseMeasureRoot::Kind;
using Group = EverythingElseGroup;
constexpr std::int64_t GB = 1'000'000'000;

EverythingElseMeasureRoot measureRoot(const std::string& url, Group group,
                                      Kind kind = Kind::children()) {
    return {group, url, std::move(kind), false};
}

EverythingElseMeasurement measurement(std::vector<EverythingElseMeasuredRoot> results) {
    EverythingElseMeasurement m(ScanAccess::full);
    for (auto& result : results) {
        // The root is copied before the next line moves the result away, so these two lines can't
        // be swapped.
        m.plannedRoots.push_back(result.root);
        m.apply({EverythingElseMeasureEvent::Measured{std::move(result)}});
    }
    return m;
}

TEST(EverythingElseBreakdown, ClaimsFoldersOnceAfterTheCategories) {
    const auto caches = measureRoot("/Users/me/Library/Caches", Group::protectedCaches);
    const auto documents = measureRoot("/Users/me/Documents", Group::documents);
    const auto photos = measureRoot("/Users/me/Pictures/Photos Library.photoslibrary",
                                    Group::mediaLibraries, Kind::whole());
    std::vector<OverviewSizedItem> small;
    // Sizes from 1,000 to 10,000 bytes, 55,000 in all.
    for (int i = 0; i < 10; ++i) {
        small.emplace_back("/Users/me/Documents/s" + std::to_string(i), (i + 1) * 1000);
    }
    small.emplace_back("/Users/me/Documents/big", 3 * GB);
    // One byte under the floor, so it counts as small; the next entry is exactly on it and gets
    // listed.
    small.emplace_back("/Users/me/Documents/edge", GB - 1);
    small.emplace_back("/Users/me/Documents/floor", GB);
    // The claimed items cover all of Caches/x and, through a file deep inside it, 2 of big's 3 GB.
    EverythingElseBreakdown breakdown(
        measurement(
            {EverythingElseMeasuredRoot(caches, {{"/Users/me/Library/Caches/x", 5 * GB}}, 0),
             EverythingElseMeasuredRoot(documents, small, 2 * GB),
             EverythingElseMeasuredRoot(photos, 50 * GB)}),
        {{"/Users/me/Library/Caches/x", 5 * GB}, {"/Users/me/Documents/big/movie.mov", 2 * GB}},
        1000 * GB, std::nullopt, false, GB);

    const auto* cacheGroup = breakdown[Group::protectedCaches];
    ASSERT_TRUE(cacheGroup);
    EXPECT_EQ(cacheGroup->bytes, 0);
    EXPECT_TRUE(cacheGroup->folders.empty());

    const auto* docs = breakdown[Group::documents];
    ASSERT_TRUE(docs);
    ASSERT_EQ(docs->folders.size(), 2u);
    EXPECT_EQ(docs->folders[0].path, "/Users/me/Documents/big");
    // 3 GB less the 2 GB claimed leaves 1 GB, just enough to be listed; measuredBytes keeps the
    // size before the claim.
    EXPECT_EQ(docs->folders[0].bytes, GB);
    EXPECT_EQ(docs->folders[0].measuredBytes, 3 * GB);
    EXPECT_EQ(docs->folders[1].path, "/Users/me/Documents/floor");
    // The count covers the loop's ten folders and edge, while the list stops at eight and starts
    // with the largest.
    EXPECT_EQ(docs->smallerFolderCount, 11);
    ASSERT_EQ(docs->smallerFolders.size(), 8u);
    EXPECT_EQ(docs->smallerFolders[0].path, "/Users/me/Documents/edge");
    // Loose bytes count in the group and among the smaller bytes, with no folder.
    EXPECT_EQ(docs->smallerBytes, (GB - 1) + 55'000 + 2 * GB);
    EXPECT_EQ(docs->bytes, GB + GB + docs->smallerBytes);

    const auto* media = breakdown[Group::mediaLibraries];
    ASSERT_EQ(media->folders.size(), 1u);
    EXPECT_EQ(media->folders[0].bytes, 50 * GB);
    EXPECT_EQ(media->folders[0].displayName(), "Photos Library");
    EXPECT_EQ(breakdown.groups.size(), 8u);
    EXPECT_FALSE(breakdown.isApproximate);
}

TEST(EverythingElseBreakdown, GroupsMacOSAndTrashFitIntoTheSpace) {
    const auto apps = measureRoot("/Users/Shared/Epic Games", Group::otherApps);
    const auto music = measureRoot("/Users/me/Music/Music", Group::mediaLibraries, Kind::whole());
    const auto docs = measureRoot("/Users/me/Documents", Group::documents);
    auto m =
        measurement({EverythingElseMeasuredRoot(apps, {{"/Users/Shared/Epic Games/g", 60 * GB}}, 0),
                     EverythingElseMeasuredRoot(music, 50 * GB),
                     EverythingElseMeasuredRoot(docs, {{"/Users/me/Documents/d", 5 * GB}}, 0)});
    m.macOSBytes = 10 * GB;
    // Space is handed out in order: 60 GB for other apps leaves 40 of media's 50, then nothing for
    // documents, macOS or trash. Cutting figures makes the result approximate.
    EverythingElseBreakdown over(m, {}, 100 * GB, 4 * GB, false, GB);
    EXPECT_EQ(over.bytes(Group::mediaLibraries), 40 * GB);
    EXPECT_EQ(over.bytes(Group::documents), 0);
    EXPECT_EQ(over.macOSBytes, 0);
    EXPECT_EQ(over.trashBytes, 0);
    EXPECT_EQ(over.systemDataBytes(), 0);
    EXPECT_TRUE(over.isApproximate);

    auto small =
        measurement({EverythingElseMeasuredRoot(docs, {{"/Users/me/Documents/d", 20 * GB}}, 0)});
    small.macOSBytes = 15 * GB;
    EverythingElseBreakdown fits(small, {}, 100 * GB, std::nullopt, true, GB);
    // 100 GB less 20 for documents and 15 for macOS.
    EXPECT_EQ(fits.systemDataBytes(), 65 * GB);
    // A trash size that wasn't given stays empty instead of becoming zero.
    EXPECT_FALSE(fits.trashBytes);
    EXPECT_TRUE(fits.isApproximate);  // recorded figures make it approximate
    EXPECT_EQ(fits.bytes(EverythingElseBucket::managedByMacOS), 15 * GB + 65 * GB);
}

TEST(EverythingElseFolder, DisplayNameDropsATeamPrefix) {
    // The prefix goes when it is ten capitals or digits, a dot and some text after it. Lower case,
    // nine characters or nothing after the dot leave the name whole.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ABCDE12345.group.example", "group.example"},
        {"abcde12345.group", "abcde12345.group"},
        {"ABCDE1234.group", "ABCDE1234.group"},
        {"ABCDE12345.", "ABCDE12345."},
        {"Photos Library.photoslibrary", "Photos Library"},
    };
    for (const auto& [name, expected] : cases) {
        EverythingElseFolder folder{"/Users/me/Library/Group Containers/" + name, 1, 1,
                                    Group::appData};
        EXPECT_EQ(folder.displayName(), expected) << name;
    }
}

}  // namespace
}  // namespace vorlo
