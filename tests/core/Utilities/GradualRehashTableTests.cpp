#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/Utilities/GradualRehashTable.hpp"

namespace {

using vorlo::GradualRehashTable;

std::string keyOf(int number) {
    // Long enough to live outside the string itself, as folder paths do.
    return "/Users/someone/Library/Caches/folder-" + std::to_string(number);
}

// Every key of `expected` is found with its value, and nothing else is there.
void expectSame(const GradualRehashTable<std::unordered_map<std::string, int>>& table,
                const std::unordered_map<std::string, int>& expected, int keysTried) {
    ASSERT_EQ(table.size(), expected.size());
    for (int number = 0; number < keysTried; ++number) {
        const auto* entry = table.find(keyOf(number));
        const auto wanted = expected.find(keyOf(number));
        if (wanted == expected.end()) {
            EXPECT_EQ(entry, nullptr) << keyOf(number);
        } else {
            ASSERT_NE(entry, nullptr) << keyOf(number);
            EXPECT_EQ(entry->second, wanted->second) << keyOf(number);
        }
    }
}

// Grows through several doublings while keys are added, replaced, erased and
// added again; it must hold exactly what a plain table holds, and it must have
// grown gradually (entries waiting in the outgrown table) rather than at once.
TEST(GradualRehashTable, HoldsWhatAPlainTableHoldsWhileItGrowsGradually) {
    GradualRehashTable<std::unordered_map<std::string, int>> table;
    std::unordered_map<std::string, int> expected;
    constexpr int kKeys = 40000;
    std::size_t mostWaiting = 0;
    for (int number = 0; number < kKeys; ++number) {
        table.insertOrAssign(keyOf(number), number);
        expected.insert_or_assign(keyOf(number), number);
        if (number % 3 == 0) {
            // Replaced: a key in the outgrown table moves across with its new
            // value, not beside it.
            table.insertOrAssign(keyOf(number / 2), -number);
            expected.insert_or_assign(keyOf(number / 2), -number);
        }
        if (number % 5 == 0) {
            table.erase(keyOf(number / 3));
            expected.erase(keyOf(number / 3));
        }
        if (number % 7 == 0) {
            // Added only when absent: the first value holds.
            const bool added = table.tryEmplace(keyOf(number / 4), 1).second;
            EXPECT_EQ(added, expected.try_emplace(keyOf(number / 4), 1).second);
        }
        mostWaiting = std::max(mostWaiting, table.drainingCount());
        if (number % 4999 == 0) {
            expectSame(table, expected, kKeys);
        }
    }
    expectSame(table, expected, kKeys);
    EXPECT_GT(mostWaiting, 1000U);
    EXPECT_EQ(table.drainingCount(), 0U);

    // Erasing by a test reaches every entry once, wherever it waits.
    for (int number = kKeys; number < kKeys + 20000; ++number) {
        table.insertOrAssign(keyOf(number), number);
        expected.insert_or_assign(keyOf(number), number);
    }
    ASSERT_GT(table.drainingCount(), 0U);
    std::size_t shown = 0;
    table.eraseIf([&](const auto& entry) {
        ++shown;
        return entry.second % 2 != 0;
    });
    EXPECT_EQ(shown, expected.size());
    std::erase_if(expected, [](const auto& entry) { return entry.second % 2 != 0; });
    expectSame(table, expected, kKeys + 20000);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(keyOf(1)), nullptr);
}

// Asked to make room for a batch, the table starts growing before the batch
// rather than at the insert that outgrows it, and the batch then goes in
// without a second start; a small table or one with room is left alone.
TEST(GradualRehashTable, StartsGrowingAheadOfABatchWhenAsked) {
    GradualRehashTable<std::unordered_map<std::string, int>> small;
    small.tryEmplace(keyOf(0), 0);
    EXPECT_FALSE(small.makeRoomFor(100000));

    GradualRehashTable<std::unordered_map<std::string, int>> table;
    std::unordered_map<std::string, int> expected;
    constexpr int kBatch = 300;
    int next = 0;
    auto add = [&] {
        table.tryEmplace(keyOf(next), next);
        expected.emplace(keyOf(next), next);
        ++next;
    };
    while (table.size() < 5000 || table.drainingCount() > 0) {
        add();
    }
    // Keys go in one by one until a batch no longer fits.
    int asked = 0;
    while (!table.makeRoomFor(kBatch)) {
        ASSERT_EQ(table.drainingCount(), 0U) << "grew by itself before the batch was near";
        add();
        ASSERT_LT(++asked, 100000);
    }
    EXPECT_EQ(table.drainingCount(), table.size());
    EXPECT_FALSE(table.makeRoomFor(kBatch));  // already growing
    std::size_t waiting = table.drainingCount();
    for (int count = 0; count < kBatch; ++count) {
        add();
        ASSERT_LT(table.drainingCount(), waiting) << "started growing again";
        waiting = table.drainingCount();
    }
    expectSame(table, expected, next);
}

TEST(GradualRehashTable, SetsAndMovedInEntriesKeepTheFirstOfAKey) {
    GradualRehashTable<std::unordered_set<std::string>> ids;
    for (int number = 0; number < 10000; ++number) {
        ids.tryEmplace(keyOf(number));
    }
    for (int number = 0; number < 10000; number += 2) {
        ids.erase(keyOf(number));
    }
    // Erased storage is reused for other keys; the keys must still be right.
    for (int number = 10000; number < 12000; ++number) {
        EXPECT_TRUE(ids.tryEmplace(keyOf(number)).second);
    }
    EXPECT_EQ(ids.size(), 7000U);
    for (int number = 0; number < 12000; ++number) {
        EXPECT_EQ(ids.contains(keyOf(number)), number >= 10000 || number % 2 == 1) << number;
    }

    GradualRehashTable<std::unordered_map<std::string, bool>> verdicts;
    verdicts.tryEmplace(keyOf(1), false);
    std::unordered_map<std::string, bool> more{{keyOf(1), true}, {keyOf(2), true}};
    while (!more.empty()) {
        verdicts.tryInsert(more.extract(more.begin()));
    }
    ASSERT_EQ(verdicts.size(), 2U);
    EXPECT_FALSE(verdicts.find(keyOf(1))->second);
    EXPECT_TRUE(verdicts.find(keyOf(2))->second);
}

}  // namespace
