/*
 * Checks how a cache row derives its identity, totals and equality from the locations it holds.
 * Small helpers build rows around one fixed verdict, so two rows in a test differ just where the
 * test makes them differ. A keyed row takes its id from the key and may hold several locations; a
 * keyless one is named by its first standardized path, so its id moves with that path. Restored
 * rows take their paths from what was saved.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/Caches/CacheItem.hpp"
#include "core/Caches/CacheScanEvent.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FolderSizing.hpp"

using vorlo::CacheItem;
using vorlo::CacheLocation;
using vorlo::GitWorktreeStatus;
using vorlo::ReinstallSafetyStatus;
using vorlo::SafetyInfo;
using vorlo::SafetyLevel;
using Clock = std::chrono::system_clock;

namespace {

const SafetyInfo kSafe{SafetyLevel::safe, "Headline", "Explanation", "Steps", std::nullopt};

CacheLocation location(const std::string& path, std::int64_t size = 0, int day = 0) {
    // The date lies 24 * day hours after the clock's epoch, so a larger day is a later date.
    return {path, size, Clock::time_point(std::chrono::hours(24 * day)), "Name"};
}

CacheItem single(std::optional<std::string> key, CacheLocation where) {
    return CacheItem(std::move(key), std::move(where), "Title", false, kSafe,
                     ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
}

CacheItem merged(std::string key, std::vector<CacheLocation> locations) {
    return CacheItem(std::move(key), std::move(locations), "Title", false, kSafe,
                     ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
}

}  // namespace

TEST(CacheItem, IdentityFromKeyOrFromTheStandardizedFirstPath) {
    const auto keyed = single("chrome", location("/Users/x/Library/Caches/Google"));
    EXPECT_EQ(keyed.id(), "def:chrome");
    const auto loose =
        single(std::nullopt, location("/Users/x/Library/Caches/../Caches/./Google/"));
    // Each "." and ".." is resolved in the text and the trailing slash dropped, so spellings of
    // one folder share an id.
    EXPECT_EQ(loose.id(), "path:/Users/x/Library/Caches/Google");
    EXPECT_EQ(loose.standardizedPaths(),
              std::vector<std::string>{"/Users/x/Library/Caches/Google"});
    EXPECT_EQ(loose.path(), "/Users/x/Library/Caches/../Caches/./Google/");  // kept as found
    EXPECT_EQ(loose.bundleID(), "Name");
}

TEST(CacheItem, TotalsOverLocations) {
    const auto row =
        merged("k", {location("/a", 10, 3), location("/b", 20, 9), location("/c", 30, 5)});
    EXPECT_EQ(row.sizeBytes(), 60);
    // The newest date sits in the middle location, so taking the first or last one would fail
    // here.
    EXPECT_EQ(row.lastModified(), Clock::time_point(std::chrono::hours(24 * 9)));
    EXPECT_EQ(row.paths(), (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_EQ(row.formattedSize(), vorlo::formatBytes(60));
    const auto empty = merged("k", {});
    EXPECT_EQ(empty.sizeBytes(), 0);
    // With no location there is no date to compare, and the row falls back to the distant past.
    EXPECT_EQ(empty.lastModified(), vorlo::FolderSizing::distantPast);
    EXPECT_EQ(empty.path(), "");
}

TEST(CacheItem, WithLocationsKeepsAKeyedRowsIdAndAKeylessRowsFirstLocation) {
    const auto keyed = merged("k", {location("/a"), location("/b"), location("/c/../c2")});
    const auto trimmed = keyed.withLocations({keyed.locations()[0], keyed.locations()[2]});
    EXPECT_EQ(trimmed.id(), "def:k");
    EXPECT_EQ(trimmed.standardizedPaths(), (std::vector<std::string>{"/a", "/c2"}));

    auto loose = single(std::nullopt, location("/a"));
    loose.isSelected = true;
    const auto moved = loose.withLocations({location("/b", 5), location("/c", 7)});
    // A keyless row is one folder: of /b and /c it keeps /b with its 5 bytes, and the id follows.
    // An empty list changes nothing.
    EXPECT_EQ(moved.id(), "path:/b");
    EXPECT_EQ(moved.locations().size(), 1u);
    EXPECT_EQ(moved.sizeBytes(), 5);
    EXPECT_TRUE(moved.isSelected);
    EXPECT_EQ(loose.withLocations({}), loose);
}

TEST(CacheItem, RestoredRowKeepsItsSavedPathsAndIsNeverSelected) {
    const CacheItem restored(CacheItem::Restoring{}, std::nullopt, {location("/now/../elsewhere")},
                             {"/saved/path"}, "Title", kSafe, ReinstallSafetyStatus::reinstallable,
                             GitWorktreeStatus::dirty);
    // The location would standardize to /elsewhere; the saved path wins, so the id survives a
    // restore.
    EXPECT_EQ(restored.id(), "path:/saved/path");
    EXPECT_EQ(restored.standardizedPaths(), std::vector<std::string>{"/saved/path"});
    EXPECT_FALSE(restored.isSelected);
    const CacheItem keyed(CacheItem::Restoring{}, std::string("k"), {location("/x")}, {"/x"}, "T",
                          kSafe, ReinstallSafetyStatus::notApplicable, GitWorktreeStatus::unknown);
    EXPECT_EQ(keyed.id(), "def:k");
}

TEST(CacheItem, EqualityCoversEveryFieldNotJustTheId) {
    const auto a = single("k", location("/a", 1));
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<CacheItem>{}(a), std::hash<CacheItem>{}(b));
    b.isSelected = true;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    auto c = a;
    c.safetyInfo.explanation = "other";
    EXPECT_NE(a, c);
    EXPECT_NE(a, single("k", location("/a", 2)));
    std::unordered_set<CacheItem> set{a, b, c};
    // All three share the id def:k, so a set that compared ids would hold one.
    EXPECT_EQ(set.size(), 3u);

    const auto found = vorlo::CacheScanEvent::found(a);
    // The accessor for the other kind of event answers null, which is how callers tell the kinds
    // apart.
    ASSERT_NE(found.asFound(), nullptr);
    EXPECT_EQ(found.asSizeResolved(), nullptr);
    EXPECT_NE(found, vorlo::CacheScanEvent::found(b));
}
