/*
 * Checks that scan records survive a trip through the defaults as JSON, and that a stored value
 * that can't be read as a record drops just its own category from `allRecords`. Bad values go
 * straight into the defaults, past the store. The last test lowers a record's per-category totals
 * in memory.
 */
#include <gtest/gtest.h>

#include "core/Store/ScanRecord.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

// Writes raw text under the very key the store reads, so a test can plant what `save` would not
// produce.
void storeText(UserDefaults& defaults, OverviewCategory category, const std::string& text) {
    defaults.setData(ScanRecordStore::key(category),
                     std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(ScanRecordStoreTest, RoundTripsAndLeavesUnreadableRecordsOut) {
    testing::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    ScanRecordStore store(defaults);
    // The optional fields are set too, so the equality check below would notice one lost on the
    // way.
    ScanRecord full;
    full.completedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    full.bytes = 5;
    full.count = 2;
    full.safeBytes = 3;
    full.largeFileFilter = LargeFileFilterSnapshot{100, 30};
    full.largeFileCategories = std::vector<ScanRecord::LargeFileCategoryTotal>{{"video", 1, 4}};
    store.save(full, OverviewCategory::largeFiles);
    EXPECT_EQ(ScanRecordStore::key(OverviewCategory::largeFiles), "overview.scanRecord.largeFiles");

    // The date counts seconds from 1 January 2001.
    auto stored = defaults.dataForKey("overview.scanRecord.largeFiles");
    auto json = nlohmann::json::parse(stored->begin(), stored->end());
    // The number expected in the JSON is 1,700,000,000 - 978,307,200 = 721,692,800.
    EXPECT_DOUBLE_EQ(json["completedAt"].get<double>(), 1'700'000'000.0 - 978'307'200.0);

    storeText(defaults, OverviewCategory::appCaches,
              R"({"completedAt": 10, "bytes": 1, "count": 1})");
    // No date, a fractional byte count and text that isn't JSON: each is left out, so two of the
    // five stored values remain.
    storeText(defaults, OverviewCategory::devTools, R"({"bytes": 1, "count": 1})");
    storeText(defaults, OverviewCategory::apps, R"({"completedAt": 1, "bytes": 1.5, "count": 1})");
    storeText(defaults, OverviewCategory::leftovers, "not json");
    auto records = store.allRecords();
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at(OverviewCategory::largeFiles), full);
    const auto& plain = records.at(OverviewCategory::appCaches);
    // Fields missing from the JSON come back as unset, not as a zero or a failed read.
    EXPECT_EQ(plain.safeBytes, std::nullopt);
    EXPECT_EQ(plain.largeFileFilter, std::nullopt);
    EXPECT_EQ(plain.largeFileCategories, std::nullopt);
    // An unreadable value stays as it was.
    EXPECT_TRUE(defaults.dataForKey("overview.scanRecord.leftovers").has_value());
}

TEST(ScanRecordStoreTest, HostileValuesReadAsUnreadable) {
    testing::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    // The one good record shows that unreadable neighbours don't stop the read.
    storeText(defaults, OverviewCategory::apps, R"({"completedAt": 1, "bytes": 1, "count": 1})");
    // A date the clock cannot hold.
    storeText(defaults, OverviewCategory::appCaches,
              R"({"completedAt": 1e300, "bytes": 1, "count": 1})");
    // A member nested far deeper than any record.
    storeText(defaults, OverviewCategory::devTools,
              R"({"completedAt": 1, "bytes": 1, "count": 1, "extra": )" +
                  std::string(100'000, '[') + std::string(100'000, ']') + "}");
    // A size that int64 cannot hold.
    storeText(defaults, OverviewCategory::leftovers,
              R"({"completedAt": 1, "bytes": 9223372036854775808, "count": 1})");
    const auto records = ScanRecordStore(defaults).allRecords();
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records.count(OverviewCategory::apps), 1u);
}

TEST(ScanRecordTest, RemovingLargeFilesLowersCategoryTotalsWithoutGoingBelowZero) {
    using Total = ScanRecord::LargeFileCategoryTotal;
    ScanRecord record;
    record.bytes = 100;
    record.count = 3;
    record.largeFileCategories = std::vector<Total>{{"video", 2, 50}, {"other", 1, 10}};
    // One 80-byte video takes {2, 50} to {1, 0}, as 50 - 80 stops at 0. "other" reaches a count of
    // 0 and its entry goes. "audio" has no entry and gains none.
    record.removeLargeFiles({{80, "video"}, {10, "other"}, {1, "audio"}});
    EXPECT_EQ(*record.largeFileCategories, (std::vector<Total>{{"video", 1, 0}}));
    // The record's own byte total is not lowered by this call.
    EXPECT_EQ(record.bytes, 100);

    // Without category totals the call changes nothing and doesn't create an empty list.
    ScanRecord without;
    without.removeLargeFiles({{1, "video"}});
    EXPECT_EQ(without, ScanRecord{});
}

}  // namespace
}  // namespace vorlo
