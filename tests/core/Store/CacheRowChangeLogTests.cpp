/*
 * Checks a log that answers which rows changed between two store revisions. An empty set means
 * that nothing changed, while nullopt means that the log cannot name every change. One log is
 * carried through the whole test, so each step builds on the revisions recorded before it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Store/CacheRowChangeLog.hpp"

using namespace vorlo;

namespace {

using IDs = std::unordered_set<std::string>;

}  // namespace

TEST(CacheRowChangeLog, NamesTheRowsChangedSinceARevisionOnlyWhileItCoversThemAll) {
    CacheRowChangeLog log;
    EXPECT_EQ(log.since(0, 0), IDs{});
    EXPECT_EQ(log.since(0, 1), std::nullopt) << "a revision nobody named";

    log.record(1, {"a", "b"});
    log.record(2, {"b", "c"});
    // A revision that changed no rows is recorded as well; it keeps the chain from 1 to 3
    // unbroken.
    log.record(3, {});
    EXPECT_EQ(log.since(0, 3), (IDs{"a", "b", "c"}));
    EXPECT_EQ(log.since(1, 3), (IDs{"b", "c"}));
    EXPECT_EQ(log.since(3, 3), IDs{});
    EXPECT_EQ(log.since(3, 4), std::nullopt) << "the store moved on unnamed";
    EXPECT_EQ(log.since(4, 3), std::nullopt);

    log.breakChain();
    log.record(5, {"d"});
    EXPECT_EQ(log.since(4, 5), IDs{"d"});
    EXPECT_EQ(log.since(3, 5), std::nullopt) << "revision 4 changed rows unnamed";

    // Revision 6 was never recorded, so the log now reaches back only to 6.
    log.record(7, {"e"});
    EXPECT_EQ(log.since(5, 7), std::nullopt) << "a gap is a break";
    EXPECT_EQ(log.since(6, 7), IDs{"e"});

    // Entries naming few rows are kept beyond the last sixteen, for a list
    // that refreshes at its own pace; entries naming many are not.
    for (std::int64_t revision = 8; revision < 40; ++revision) {
        log.record(revision, {"r" + std::to_string(revision)});
    }
    // The 33rd row is e, from revision 7.
    EXPECT_EQ(log.since(6, 39)->size(), 33U) << "32 revisions of one row each";
    auto recordMany = [&](std::int64_t revision) {
        // One name repeated 1,000 times: it weighs as 1,000 rows in the log but adds a single row
        // to an answer.
        log.record(revision, std::vector<std::string>(1'000, "s" + std::to_string(revision)));
    };
    for (std::int64_t revision = 40; revision < 48; ++revision) {
        recordMany(revision);  // 8,033 rows named in 40 entries: all kept
    }
    // The 33 rows from before and one distinct name from each of 8 revisions.
    EXPECT_EQ(log.since(6, 47)->size(), 41U);
    for (std::int64_t revision = 48; revision < 60; ++revision) {
        recordMany(revision);
    }
    EXPECT_EQ(log.since(6, 59), std::nullopt) << "older than the entries kept";
    // The 16 entries are revisions 44 to 59. An answer since 42 would also need 43, which is gone,
    // while one since 43 needs just those 16.
    EXPECT_EQ(log.since(42, 59), std::nullopt) << "16 entries of 1,000 rows are kept";
    EXPECT_EQ(log.since(43, 59)->size(), 16U);
}
