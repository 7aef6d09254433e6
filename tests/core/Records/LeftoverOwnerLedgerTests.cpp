/*
 * Checks the ledger that remembers which apps owned which leftover folders, with fixed times and
 * in-memory data. Folders are kept as text relative to home, such as ~/Library/Caches/x, and the
 * path test covers the conversion in both directions. Recording feeds the owner lookup and
 * pruning, and the last test sends recorded entries through JSON text and back. Several checks
 * address entries by position, so the order of recording matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "core/Records/LeftoverOwnerLedger.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "support/ISO8601Time.hpp"

using namespace vorlo;
using vorlo::testing::isoTime;

TEST(LeftoverOwnerLedger, RecordingUpdatesTheEntryOfTheSameAppInAnyLetterCase) {
    LeftoverOwnerLedger ledger;
    ledger.record("com.Example.Editor", "Editor", {"~/Library/Caches/com.example.editor", ""},
                  isoTime("2025-01-01T00:00:00Z"));
    ledger.record("com.example.tool", "Tool", {"~/.tool"}, isoTime("2025-01-02T00:00:00Z"));
    ledger.record("COM.EXAMPLE.EDITOR", "Editor 2",
                  {"~/Library/Caches/com.example.editor", "~/Library/Logs/Editor"},
                  isoTime("2025-02-01T00:00:00Z"));

    // Three calls leave two entries: the third matches the first by identifier, ignoring case, and
    // updates it in place, so the editor stays at index 0. Its folders hold neither the empty
    // string nor a second copy of the cache folder.
    ASSERT_EQ(ledger.entries.size(), 2u);
    const LeftoverOwnerLedger::Entry& editor = ledger.entries[0];
    EXPECT_EQ(editor.bundleID, "com.Example.Editor");  // the first-recorded text stays
    EXPECT_EQ(editor.displayName, "Editor 2");
    EXPECT_EQ(editor.lastSeen, isoTime("2025-02-01T00:00:00Z"));
    EXPECT_EQ(editor.folders, (std::vector<std::string>{"~/Library/Caches/com.example.editor",
                                                        "~/Library/Logs/Editor"}));

    LeftoverOwnerLedger unchanged = ledger;
    // A call without an identifier, or with nothing but empty folders, must change nothing.
    ledger.record("", "Nameless", {"~/x"}, isoTime("2025-03-01T00:00:00Z"));
    ledger.record("com.example.other", "Other", {"", ""}, isoTime("2025-03-01T00:00:00Z"));
    EXPECT_EQ(ledger, unchanged);
}

TEST(LeftoverOwnerLedger, OwnersOfASharedFolderComeMostRecentlySeenFirst) {
    LeftoverOwnerLedger ledger;
    ledger.record("com.example.a", "A", {"~/Shared"}, isoTime("2025-01-01T00:00:00Z"));
    ledger.record("com.example.b", "B", {"~/Shared"}, isoTime("2025-03-01T00:00:00Z"));
    ledger.record("com.example.c", "C", {"~/Shared"}, isoTime("2025-01-01T00:00:00Z"));
    // D is the newest, but its folder differs in case, so it is no owner: folders are matched
    // exactly, unlike identifiers. A and C share a date and keep their recording order behind B.
    ledger.record("com.example.d", "D", {"~/shared"}, isoTime("2025-04-01T00:00:00Z"));
    std::vector<std::string> names;
    for (const auto& entry : ledger.owners("~/Shared")) {
        names.push_back(entry.displayName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "C"}));
}

TEST(LeftoverOwnerLedger, PruningDropsVanishedFoldersAndEmptiedEntries) {
    LeftoverOwnerLedger ledger;
    ledger.record("com.example.a", "A", {"~/a1", "~/gone"}, isoTime("2025-01-01T00:00:00Z"));
    ledger.record("com.example.b", "B", {"~/gone2"}, isoTime("2025-01-01T00:00:00Z"));
    ledger.record("com.example.c", "C", {"~/c"}, isoTime("2025-01-01T00:00:00Z"));
    const std::set<std::string> existing = {"~/a1", "~/c"};
    // The predicate answers whether a folder still exists. A loses one of two folders and stays, B
    // loses its sole folder and goes, so C moves from index 2 to 1. The result tells whether
    // anything was dropped, hence false for the second call.
    EXPECT_TRUE(ledger.prune([&](const std::string& folder) { return existing.contains(folder); }));
    ASSERT_EQ(ledger.entries.size(), 2u);
    EXPECT_EQ(ledger.entries[0].folders, std::vector<std::string>{"~/a1"});
    EXPECT_EQ(ledger.entries[1].bundleID, "com.example.c");
    EXPECT_FALSE(ledger.prune([](const std::string&) { return true; }));
}

TEST(LeftoverOwnerLedger, HomeRelativePaths) {
    const std::string home = "/home/ann";
    // The .. is resolved before home is cut off: the path becomes /home/ann/.config/tool, then
    // ~/.config/tool.
    EXPECT_EQ(LeftoverOwnerLedger::relativePath("/home/ann/Library/../.config/tool", home),
              "~/.config/tool");
    EXPECT_EQ(LeftoverOwnerLedger::relativePath("/home/ann/Library/Caches/x/", home + "/"),
              "~/Library/Caches/x");
    // /home/annex starts with the text /home/ann, so a plain prefix test would accept it; the
    // match has to end at a path separator.
    EXPECT_FALSE(LeftoverOwnerLedger::relativePath("/home/annex/Library", home).has_value());
    EXPECT_FALSE(LeftoverOwnerLedger::relativePath("/home/ann", home).has_value());
    EXPECT_FALSE(LeftoverOwnerLedger::relativePath("/etc", home).has_value());

    EXPECT_EQ(LeftoverOwnerLedger::url("~/Library/Caches/x", home), "/home/ann/Library/Caches/x");
    // Home itself is refused in both spellings, and so is a path that is already absolute.
    EXPECT_FALSE(LeftoverOwnerLedger::url("~/", home).has_value());
    EXPECT_FALSE(LeftoverOwnerLedger::url("/home/ann/x", home).has_value());
    EXPECT_FALSE(LeftoverOwnerLedger::url("~", home).has_value());
}

TEST(LeftoverOwnerLedger, FileRoundTripsAndRejectsMissingOrMistypedKeys) {
    LeftoverOwnerLedger ledger;
    ledger.record("com.example.a", "A", {"~/Library/Caches/com.example.a", "~/.a"},
                  isoTime("2025-05-05T05:05:05Z"));
    ledger.record("com.example.b", "B", {"~/b"}, isoTime("2025-06-06T06:06:06Z"));
    const std::string text = ledger.encode();
    EXPECT_NE(text.find("\"~/Library/Caches/com.example.a\""), std::string::npos);  // "/" unescaped
    EXPECT_NE(text.find("\"lastSeen\": \"2025-05-05T05:05:05Z\""), std::string::npos);
    EXPECT_LT(text.find("\"entries\""), text.find("\"version\""));  // sorted keys
    EXPECT_EQ(LeftoverOwnerLedger::decode(text), ledger);

    std::optional<LeftoverOwnerLedger> v2 =
        LeftoverOwnerLedger::decode(R"({"version":2,"entries":[]})");
    ASSERT_TRUE(v2.has_value());
    EXPECT_EQ(v2->version, 2);  // read as it is; the store treats it as empty

    // In order: no entries, no version, a version of the wrong type, an entry without lastSeen,
    // folders that are no list, an unreadable date, and a top level that is no object. One bad
    // entry rejects the whole text.
    const char* broken[] = {
        R"({"version":1})",
        R"({"entries":[]})",
        R"({"version":"1","entries":[]})",
        R"({"version":1,"entries":[{"bundleID":"a","displayName":"A","folders":["~/a"]}]})",
        R"({"version":1,"entries":[{"bundleID":"a","displayName":"A","folders":"~/a",
            "lastSeen":"2025-05-05T05:05:05Z"}]})",
        R"({"version":1,"entries":[{"bundleID":"a","displayName":"A","folders":["~/a"],
            "lastSeen":"yesterday"}]})",
        R"([1,2])",
    };
    for (const char* text : broken) {
        EXPECT_FALSE(LeftoverOwnerLedger::decode(text).has_value()) << text;
    }
}
