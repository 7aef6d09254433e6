/*
 * Checks how cleanup history turns into JSON and back, and how its list of entries is capped. The
 * tests encode entries built in code, or decode hand-written text, and compare the result with
 * what should survive. Decoding answers with the file, a flag for whether it was readable and a
 * count of dropped entries: a bad entry costs only itself, while a broken outer shape makes the
 * whole text unreadable. Entries keep their order in both directions, newest first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "support/ISO8601Time.hpp"

using namespace vorlo;
using nlohmann::json;
using vorlo::testing::isoTime;

namespace {

// Fills the optional fields of the entry, but leaves the second deleted item without its Trash
// flag, so one value shows both a present and an absent optional. The id is given in lower case to
// show that writing turns it into upper case.
CleanupHistoryEntry fullEntry() {
    CleanupHistoryEntry entry;
    entry.id = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    entry.date = isoTime("2026-01-31T09:15:00Z");
    entry.trigger = CleanupTrigger::scheduled;
    entry.kind = CleanupHistoryKind::iCloudDownloadsRemoved;
    entry.bytesMovedToTrash = 4096;
    entry.bytesReclaimedOnVolume = 70'000'000;
    entry.deletedItems = {{"/Users/ann/Library/Caches/a", 4096, true},
                          {"/Users/ann/Library/Caches/b", 10, std::nullopt}};
    entry.skippedItems = {{"/Users/ann/x", "Glimbrook keeps this.", false}};
    entry.failedItems = {{"/Users/ann/y", 7, CleanFailureReason::inUse}};
    return entry;
}

}  // namespace

TEST(CleanupHistoryFile, WritesSortedKeysWholeSecondsUpperCaseIdsAndReadsBack) {
    CleanupHistoryFile file;
    CleanupHistoryEntry entry = fullEntry();
    // Fractions are cut and not rounded: 09:15:00.750 is written as 09:15:00, where rounding would
    // give 09:15:01.
    entry.date += std::chrono::milliseconds(750);  // dropped on writing
    file.entries = {entry};
    CleanupHistoryEntry plain = fullEntry();
    // The same entry without its two optional fields, so one file holds the keys both present and
    // absent.
    plain.kind.reset();
    plain.bytesReclaimedOnVolume.reset();
    file.entries.push_back(plain);

    const std::string text = file.encode();
    json written = json::parse(text);
    const json& first = written.at("entries").at(0);
    EXPECT_EQ(first.at("id"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(first.at("date"), "2026-01-31T09:15:00Z");
    EXPECT_EQ(first.at("trigger"), "scheduled");
    EXPECT_EQ(first.at("kind"), "iCloudDownloadsRemoved");
    EXPECT_EQ(first.at("failedItems").at(0).at("reason"), "inUse");
    EXPECT_EQ(first.at("deletedItems").at(0).at("movedToTrash"), true);
    // Absent optionals are left out, never written as null.
    EXPECT_FALSE(first.at("deletedItems").at(1).contains("movedToTrash"));
    const json& second = written.at("entries").at(1);
    EXPECT_FALSE(second.contains("kind"));
    EXPECT_FALSE(second.contains("bytesReclaimedOnVolume"));
    // Keys in sorted order, pretty-printed.
    EXPECT_LT(text.find("\"bytesMovedToTrash\""), text.find("\"date\""));
    EXPECT_LT(text.find("\"skippedItems\""), text.find("\"trigger\""));
    EXPECT_NE(text.find('\n'), std::string::npos);

    CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(text);
    EXPECT_TRUE(decoded.readable);
    EXPECT_EQ(decoded.droppedEntries, 0u);
    // Built from a fresh fullEntry() without the added 750 ms, since that part is not expected to
    // survive the round trip.
    CleanupHistoryFile expected;
    expected.entries = {fullEntry(), plain};
    EXPECT_EQ(decoded.file, expected);
}

TEST(CleanupHistoryFile, ReadsTheOlderTotalFreedBytesKeyAndWritesItUnderTheNewOne) {
    const char* text = R"({"entries":[
        {"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":"2025-03-01T10:00:00Z",
         "trigger":"manual","totalFreedBytes":1234,"deletedItems":[{"path":"/a","sizeBytes":1234}]},
        {"id":"11111111-1111-4111-8111-111111111111","date":"2025-03-01T10:00:00Z",
         "trigger":"manual","deletedItems":[]}]})";
    CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(text);
    // The first entry has only the older key and the second has neither. Without a byte count an
    // entry cannot be read, so one of the two remains.
    ASSERT_EQ(decoded.file.entries.size(), 1u);  // neither key: dropped
    EXPECT_EQ(decoded.droppedEntries, 1u);
    EXPECT_EQ(decoded.file.entries[0].bytesMovedToTrash, 1234);
    // Missing skipped and failed lists read as empty, whereas a missing deletedItems costs the
    // entry, as the next test shows.
    EXPECT_TRUE(decoded.file.entries[0].skippedItems.empty());
    EXPECT_TRUE(decoded.file.entries[0].failedItems.empty());

    json rewritten = json::parse(decoded.file.encode()).at("entries").at(0);
    EXPECT_EQ(rewritten.at("bytesMovedToTrash"), 1234);
    // A single decode and encode moves the value to the new key and leaves no trace of the older
    // one.
    EXPECT_FALSE(rewritten.contains("totalFreedBytes"));
}

TEST(CleanupHistoryFile, SkipsEntriesThatDoNotDecodeAndKeepsTheOthersInOrder) {
    struct Case {
        const char* name;
        const char* badEntry;
    };
    // Each entry breaks one rule. "Manual" fails because triggers are matched by exact case, and a
    // fault in a single deleted or skipped item drops the whole entry, not just that item.
    const Case cases[] = {
        {"no deletedItems", R"({"id":"22222222-2222-4222-8222-222222222222",
            "date":"2025-01-01T00:00:00Z","trigger":"manual","bytesMovedToTrash":1})"},
        {"unknown trigger", R"({"id":"22222222-2222-4222-8222-222222222222",
            "date":"2025-01-01T00:00:00Z","trigger":"Manual","bytesMovedToTrash":1,"deletedItems":[]})"},
        {"fractional date", R"({"id":"22222222-2222-4222-8222-222222222222",
            "date":"2025-01-01T00:00:00.5Z","trigger":"manual","bytesMovedToTrash":1,"deletedItems":[]})"},
        {"item without size", R"({"id":"22222222-2222-4222-8222-222222222222",
            "date":"2025-01-01T00:00:00Z","trigger":"manual","bytesMovedToTrash":1,
            "deletedItems":[{"path":"/a"}]})"},
        {"skipped item without visibility", R"({"id":"22222222-2222-4222-8222-222222222222",
            "date":"2025-01-01T00:00:00Z","trigger":"manual","bytesMovedToTrash":1,
            "deletedItems":[],"skippedItems":[{"path":"/a","reason":"r"}]})"},
        {"not an object", R"(42)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad entry sits between two good ones, so decoding has to continue past it. The last
        // entry also carries an unknown key, which must not count as a fault.
        std::string text = std::string(R"({"entries":[{"id":"33333333-3333-4333-8333-333333333333",
            "date":"2025-01-02T00:00:00Z","trigger":"manual","bytesMovedToTrash":1,"deletedItems":[]},)") +
                           c.badEntry + R"(,{"id":"44444444-4444-4444-8444-444444444444",
            "date":"2025-01-01T00:00:00Z","trigger":"scheduled","bytesMovedToTrash":2,"deletedItems":[],
            "extra":"ignored"}]})";
        CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(text);
        EXPECT_TRUE(decoded.readable);
        EXPECT_EQ(decoded.droppedEntries, 1u);
        ASSERT_EQ(decoded.file.entries.size(), 2u);
        // The byte count of 1 and the scheduled trigger identify the first and the last entry,
        // which shows that the order held.
        EXPECT_EQ(decoded.file.entries[0].bytesMovedToTrash, 1);
        EXPECT_EQ(decoded.file.entries[1].trigger, CleanupTrigger::scheduled);
    }
}

// An unknown kind is treated more gently than an unknown trigger: the kind is optional, so it
// reads as absent and the entry stays, with nothing counted as dropped.
TEST(CleanupHistoryFile, UnknownKindReadsAsAnOrdinaryRun) {
    CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(
        R"({"entries":[{"id":"33333333-3333-4333-8333-333333333333","date":"2025-01-02T00:00:00Z",
            "trigger":"manual","bytesMovedToTrash":1,"deletedItems":[],"kind":"somethingNew"}]})");
    ASSERT_EQ(decoded.file.entries.size(), 1u);
    EXPECT_EQ(decoded.droppedEntries, 0u);
    EXPECT_FALSE(decoded.file.entries[0].kind.has_value());
}

TEST(CleanupHistoryFile, AFileWithoutAnEntriesArrayIsUnreadable) {
    // The texts cover a missing key, an object where the array belongs, an array at the top level
    // and JSON that breaks off. Decoding reports them through the flag and does not throw.
    for (const char* text : {R"({})", R"({"entries":{}})", R"([])", "", R"({"entries":[)"}) {
        SCOPED_TRACE(text);
        CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(text);
        EXPECT_FALSE(decoded.readable);
        EXPECT_TRUE(decoded.file.entries.empty());
    }
}

TEST(CleanupHistoryFile, AppendPutsTheNewEntryFirstAndDropsTheOldestBeyondTheCap) {
    CleanupHistoryFile file;
    for (int i = 0; i < 100; ++i) {
        CleanupHistoryEntry entry;
        entry.id = UUID::random();
        // The byte count doubles as a serial number that shows which entry ended up where.
        entry.bytesMovedToTrash = i;
        file.append(entry, 100);
    }
    // Exactly at the cap nothing is dropped yet: 99 is at the front and 0 at the back.
    ASSERT_EQ(file.entries.size(), 100u);
    EXPECT_EQ(file.entries.back().bytesMovedToTrash, 0);  // the oldest
    CleanupHistoryEntry newest;
    newest.bytesMovedToTrash = 1000;
    // The 101st entry pushes out number 0, so number 1 becomes the last.
    file.append(newest, 100);
    ASSERT_EQ(file.entries.size(), 100u);
    EXPECT_EQ(file.entries.front().bytesMovedToTrash, 1000);
    EXPECT_EQ(file.entries.back().bytesMovedToTrash, 1);
}
