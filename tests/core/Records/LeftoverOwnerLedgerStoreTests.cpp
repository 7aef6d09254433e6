/*
 * These tests run the leftover owner store against real files in a temporary directory, checking
 * what it writes, what it prunes and what it refuses to touch. Each test builds a fixture with its
 * own home folder and ledger path, creates folders, records owners, and then compares both the
 * returned entries and the bytes on disk. Folders have to exist before they are recorded or read
 * back, because the store drops those it can't find.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Records/LeftoverOwnerLedgerStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Log/Log.hpp"
#include "support/ISO8601Time.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::isoTime;
using vorlo::testing::TempDir;

namespace {

// Member order matters: the home path, the ledger path and the store are all initialised from the
// temporary directory, which must therefore be declared first and is destroyed last.
struct Fixture {
    TempDir dir;
    std::string home = dir.makeDir("home");
    std::string file = dir / "data/leftover-owners.json";
    LeftoverOwnerLedgerStore store{file};

    std::string folder(const std::string& relative) const {
        return dir.makeDir("home/" + relative);
    }
    // A file that can't be read gives the same empty text as an empty file.
    std::string contents() const { return AtomicFile::read(file).value_or(""); }
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        // The iterator throws if the data folder doesn't exist, so call this only once a ledger
        // has been written there. The names come back in no particular order.
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }
};

}  // namespace

TEST(LeftoverOwnerLedgerStore, RecordsPrunesAndWritesTheDocumentedForm) {
    Fixture f;
    const std::string editor = f.folder("Library/Application Support/Editor");
    f.store.record("com.example.Editor", "Editor", {f.home, "/elsewhere/x"}, f.home,
                   isoTime("2025-01-01T00:00:00Z"));
    EXPECT_FALSE(fs::exists(f.file));  // nothing inside home: untouched

    f.store.record("com.example.Editor", "Editor",
                   {editor, f.home + "/Library/Application Support/Missing"}, f.home,
                   isoTime("2025-01-01T00:00:00Z"));
    // Identifiers match without regard to case, so this updates the existing entry: the first
    // spelling stays, the name and date are replaced, and the folder is not listed twice.
    f.store.record("COM.EXAMPLE.EDITOR", "Editor 2", {editor}, f.home,
                   isoTime("2025-02-01T10:20:30Z"));
    EXPECT_EQ(f.contents(), R"({
  "entries": [
    {
      "bundleID": "com.example.Editor",
      "displayName": "Editor 2",
      "folders": [
        "~/Library/Application Support/Editor"
      ],
      "lastSeen": "2025-02-01T10:20:30Z"
    }
  ],
  "version": 1
})");

    const auto before = fs::last_write_time(f.file);
    EXPECT_EQ(f.store.current(f.home).entries.size(), 1u);
    EXPECT_EQ(fs::last_write_time(f.file), before);  // nothing pruned, nothing written
    // Once its only folder is gone the entry goes too, and here reading does write, since the
    // pruned ledger is saved.
    fs::remove(editor);
    EXPECT_TRUE(f.store.current(f.home).entries.empty());
    EXPECT_EQ(f.contents().find("com.example.Editor"), std::string::npos);
}

// A damaged file keeps every owner that still decodes, and its original is
// kept aside before the first rewrite.
TEST(LeftoverOwnerLedgerStore, ADamagedFileLosesNoGoodEntry) {
    Fixture f;
    const std::string a = f.folder("A");
    const std::string b = f.folder("B");
    // The second entry lacks lastSeen and the third has an unreadable date. Both name a folder
    // that exists, so they are dropped for failing to decode and not through pruning.
    f.dir.writeFile("data/leftover-owners.json", R"({"version": 1, "entries": [
        {"bundleID": "com.example.a", "displayName": "A", "folders": ["~/A"],
         "lastSeen": "2025-01-01T00:00:00Z"},
        {"bundleID": "com.example.broken", "displayName": "Broken", "folders": ["~/A"]},
        {"bundleID": "com.example.late", "displayName": "Late", "folders": ["~/A"],
         "lastSeen": "yesterday"}]})");
    const std::string original = f.contents();

    const auto current = f.store.current(f.home);
    ASSERT_EQ(current.entries.size(), 1u);
    EXPECT_EQ(current.entries[0].bundleID, "com.example.a");
    EXPECT_EQ(f.contents(), original);  // reading never rewrites a damaged file

    f.store.record("com.example.b", "B", {b}, f.home, isoTime("2025-03-01T00:00:00Z"));
    const auto after = f.store.current(f.home);
    ASSERT_EQ(after.entries.size(), 2u);
    EXPECT_EQ(after.entries[0].bundleID, "com.example.a");
    EXPECT_EQ(after.entries[1].bundleID, "com.example.b");
    const auto aside = f.asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(AtomicFile::read(f.dir / ("data/" + aside[0])), original);

    // Not JSON at all: empty, kept aside at the next record.
    f.dir.writeFile("data/leftover-owners.json", "{not json");
    EXPECT_TRUE(f.store.current(f.home).entries.empty());
    f.store.record("com.example.b", "B", {b}, f.home, isoTime("2025-03-01T00:00:00Z"));
    // The second damaged file gets its own aside name, so the copy kept earlier is not replaced.
    EXPECT_EQ(f.asideFiles().size(), 2u);
    EXPECT_EQ(f.store.current(f.home).entries.size(), 1u);
    (void)a;
}

// A ledger a newer version wrote is read as empty and never overwritten.
TEST(LeftoverOwnerLedgerStore, ANewerVersionIsNeverOverwritten) {
    Fixture f;
    const std::string b = f.folder("B");
    const std::string newer = R"({"version": 2, "entries": [], "owners": {"x": 1}})";
    f.dir.writeFile("data/leftover-owners.json", newer);
    // The capture has to be in place before the store is used, as the message may be logged by
    // either of the next two calls.
    Log::Capture log;
    EXPECT_TRUE(f.store.current(f.home).entries.empty());
    f.store.record("com.example.b", "B", {b}, f.home, isoTime("2025-03-01T00:00:00Z"));
    EXPECT_EQ(f.contents(), newer);
    EXPECT_TRUE(f.asideFiles().empty());
    bool logged = false;
    for (const auto& entry : log.entries()) {
        logged = logged || entry.message.find("newer version") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST(LeftoverOwnerLedgerStore, ConcurrentRecordsAllLand) {
    Fixture f;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        const std::string folder = f.folder("F" + std::to_string(i));
        // The folder and index are captured by value because they change with each pass, while the
        // fixture is shared by reference and outlives the joined threads. If two records read the
        // same old ledger and both wrote it back, one owner would be lost and the final count
        // would fall below eight.
        threads.emplace_back([&f, folder, i] {
            f.store.record("com.example.app" + std::to_string(i), "App", {folder}, f.home,
                           isoTime("2025-01-01T00:00:00Z"));
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(f.store.current(f.home).entries.size(), 8u);
}
