/*
 * Checks how measured paths are normalised, how overlapping folders share out their bytes so that
 * none is counted twice, and how groups are spread over buckets. Normalising comes first: an item
 * cleans its path when built, and claims compare those cleaned paths. What a claim returns depends
 * on the claims before it, so the order within a case matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <system_error>

#include "core/StorageOverview/ClaimedPaths.hpp"
#include "core/StorageOverview/EverythingElseBucket.hpp"

namespace vorlo {
namespace {

// Passing an error code keeps the comparison from throwing where a path does not exist; the answer
// is then false and the code itself is not read.
std::error_code ignored;

TEST(OverviewSizedItem, NormalizedPaths) {
    // "/var", "/tmp" and "/etc" fold under "/private" only where they are
    // aliases of it (a Mac); elsewhere the paths stay as the system has them.
    const bool folds = std::filesystem::equivalent("/tmp", "/private/tmp", ignored);
    const std::string under = folds ? "/private" : "";
    // "/variable" must stay as it is, since only whole components match "/var". Trailing slashes
    // go, yet "///" keeps one as the root, and an empty path stays empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/tmp/", under + "/tmp"},
        {"/var", under + "/var"},
        {"/etc/hosts", under + "/etc/hosts"},
        {"/private/var/x", "/private/var/x"},
        {"/variable", "/variable"},
        {"///", "/"},
        {"", ""},
        {"/Users/me/Library/", "/Users/me/Library"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(OverviewSizedItem::normalized(path), expected) << path;
    }
    EXPECT_EQ(OverviewSizedItem("/tmp/x/", 3).path, under + "/tmp/x");
}

TEST(OverviewSizedItem, NormalizedPathsStillExistWithoutPrivateFolders) {
    if (std::filesystem::exists("/private")) {
        GTEST_SKIP() << "this system keeps /tmp under /private";
    }
    // A folder measured under /tmp keeps a path that can be revealed and opened.
    for (const char* path : {"/tmp", "/var", "/etc"}) {
        // Without a /private folder, a folded path would name something that does not exist.
        const std::string normalized = OverviewSizedItem::normalized(path);
        EXPECT_EQ(normalized, path);
        EXPECT_TRUE(std::filesystem::exists(normalized)) << normalized;
    }
}

TEST(ClaimedPaths, EveryByteIsCountedOnceByItsFirstClaimant) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::int64_t>> claims;
        std::vector<std::int64_t> counted;
    };
    // A folder gets its size less what was claimed inside it: after "/a/b" with 40, "/a" with 100
    // counts 60, and "/" with 500 then counts 400. The result stops at zero, so 30 less 40 gives
    // 0. Anything below a claimed folder also gives 0, as "/a/c" does after "/a".
    const std::vector<Case> cases = {
        {"folder then child", {{"/a", 100}, {"/a/b", 40}}, {100, 0}},
        {"child then folder", {{"/a/b", 40}, {"/a", 100}}, {40, 60}},
        {"folder smaller than its claimed child",
         {{"/a/b", 40}, {"/a", 30}, {"/a/c", 5}},
         {40, 0, 0}},
        {"root takes the rest", {{"/a/b", 40}, {"/a", 100}, {"/", 500}}, {40, 60, 400}},
        {"same path twice", {{"/x", 10}, {"/x", 10}}, {10, 0}},
        {"whole components only", {{"/Users/ab", 10}, {"/Users/a/b", 7}}, {10, 7}},
        {"claimed root covers all", {{"/", 10}, {"/z", 7}}, {10, 0}},
        {"empty path", {{"", 10}}, {0}},
        {"siblings with a shared prefix", {{"/a/b", 5}, {"/a/bc", 6}, {"/a/b/c", 1}}, {5, 6, 0}},
    };
    for (const auto& c : cases) {
        // A new object for each case, because claims add up.
        ClaimedPaths claimed;
        std::vector<std::int64_t> counted;
        for (const auto& [path, bytes] : c.claims) {
            counted.push_back(claimed.claim(OverviewSizedItem(path, bytes)));
        }
        EXPECT_EQ(counted, c.counted) << c.name;
    }
}

TEST(EverythingElseGroup, BucketsCoverEveryGroupOnce) {
    EXPECT_EQ(measuredEverythingElseGroups().size(), 8u);
    EXPECT_EQ(measuredEverythingElseGroups().back(), EverythingElseGroup::otherUsers);
    EXPECT_EQ(groups(EverythingElseBucket::managedInApps),
              (std::vector{EverythingElseGroup::otherApps, EverythingElseGroup::mediaLibraries,
                           EverythingElseGroup::mailAndMessages, EverythingElseGroup::trash}));
    EXPECT_EQ(groups(EverythingElseBucket::managedByMacOS),
              (std::vector{EverythingElseGroup::otherUsers, EverythingElseGroup::macOS,
                           EverythingElseGroup::systemData}));
    // A multiset keeps repeats, so a group placed in two buckets fails the comparison just as a
    // missing one does.
    std::multiset<EverythingElseGroup> all;
    for (auto bucket : allEverythingElseBuckets) {
        for (auto group : groups(bucket)) {
            all.insert(group);
        }
    }
    EXPECT_EQ(all, std::multiset<EverythingElseGroup>(allEverythingElseGroups.begin(),
                                                      allEverythingElseGroups.end()));
    EXPECT_EQ(everythingElseGroupFromRawValue("macOS"), EverythingElseGroup::macOS);
    // Raw values are matched by exact case; an unknown one gives an empty result instead of a
    // default group.
    EXPECT_FALSE(everythingElseGroupFromRawValue("MacOS"));
    EXPECT_FALSE(everythingElseGroupFromRawValue(""));
    EXPECT_EQ(rawValue(EverythingElseGroup::appData), "appData");
}

}  // namespace
}  // namespace vorlo
