/*
 * Checks the cleanup ledger store against real files in temporary folders. A deletion report
 * passed to record() becomes one JSON line at the end of the file for its year, while reconcile()
 * queues the import of history entries whose sessions the ledger lacks, and loadSessions() reads a
 * year file back. The earlier tests mostly share LedgerFixture, which waits for queued work before
 * it reads. The later ones probe kills, concurrent writers and failed writes, and two of them
 * start this same program again as the writer, steered by environment variables.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <mutex>
#include <set>

#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/ISO8601Time.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::isoTime;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Used only as text: the store is told this is the home folder, so expected ledger items begin
// with "~/" where history entries and reports keep the prefix written out.
const std::string kHome = "/home/ann";

// A ledger in a temporary folder, in UTC, whose resolver knows one app and
// counts its questions.
struct LedgerFixture {
    // The order of the members matters. The folder path is derived from dir, and the resolver
    // given to the store uses the mutex and the map, so all of them must exist before the store.
    // Destruction runs in reverse, so the store goes first, while what its resolver touches and
    // the folder it writes to are still there.
    TempDir dir;
    std::string directory = dir / "ledger";
    std::mutex mutex;
    std::map<std::string, int> questions;
    CleanupLedgerStore store{directory, kHome, CleanupLedgerStore::fixedOffsetCalendar({}),
                             [this](const std::string& id) -> std::optional<std::string> {
                                 // Reconciling works through the store's queue, so the resolver
                                 // may run on a thread other than the test's. The lock guards the
                                 // count, and a test reads the count only after it has waited for
                                 // that work.
                                 std::lock_guard lock(mutex);
                                 ++questions[id];
                                 if (id == "com.example.Editor") {
                                     return "Example Editor";
                                 }
                                 return std::nullopt;
                             }};

    // Waits first because reconcile() only queues its work; reading at once could miss sessions
    // that are still to be written. The reading itself is static and goes to the file, so it shows
    // what is on disk and not what the store remembers.
    std::vector<CleanupLedgerSession> sessions(int year) {
        store.waitForPendingWrites();
        return CleanupLedgerStore::loadSessions(store.fileURL(year));
    }
    bool exists(const std::string& name) { return fs::exists(fs::path(directory) / name); }
};

// One item of 100 bytes moved to the Trash, with the total set by hand to match. Only the date
// varies, and with it the year file the session lands in.
DeletionReport reportAt(const char* iso) {
    DeletionReport report;
    report.timestamp = isoTime(iso);
    report.bytesMovedToTrash = 100;
    report.deletedItems.emplace_back(kHome + "/Library/Caches/com.example.Editor", 100,
                                     std::nullopt, true);
    return report;
}

// Builds an entry whose moved total is summed from its items. A missing flag counts as moved, and
// only an explicit false leaves an item out: 1000 bytes without a flag and 10 marked true give
// 1010, while a single item of 9 marked false gives 0. Tests that need another total overwrite it
// afterwards.
CleanupHistoryEntry historyEntry(const char* iso, std::vector<CleanupHistoryDeletedItemDTO> items,
                                 std::optional<CleanupHistoryKind> kind = std::nullopt) {
    CleanupHistoryEntry entry;
    entry.id = UUID::random();
    entry.date = isoTime(iso);
    entry.kind = kind;
    for (const auto& item : items) {
        if (item.movedToTrash.value_or(true)) {
            entry.bytesMovedToTrash += item.sizeBytes;
        }
    }
    // The items are moved only now because the loop above still reads them.
    entry.deletedItems = std::move(items);
    return entry;
}

// Fixed values around a given history, so that the baseline can be compared field by field. The
// lifetime total of 5,000 is deliberately unrelated to the sum of the entries: the baseline keeps
// the two as separate figures.
CleanupLedgerStore::LegacyRecord legacy(std::vector<CleanupHistoryEntry> history) {
    CleanupLedgerStore::LegacyRecord record;
    record.history = std::move(history);
    record.lifetimeMovedBytes = 5'000;
    record.firstSeenAt = isoTime("2024-01-01T00:00:00Z");
    record.firstSeenVersion = "2.0";
    record.appVersion = "3.1";
    record.now = isoTime("2025-09-09T09:09:09Z");
    return record;
}

}  // namespace

// The three items each reach their label by a different way. Without a name, the resolver is asked
// about the bundle identifier in the path; a name of only white space counts as none and the path
// yields "npm"; a real name is used with the white space around it trimmed.
TEST(CleanupLedgerStore, RecordsAReportAsOneSessionWithOwnerLabels) {
    LedgerFixture ledger;
    DeletionReport report;
    report.timestamp = isoTime("2025-04-01T12:00:00Z");
    report.bytesMovedToTrash = 300;
    report.bytesRemovedDirectly = 40;
    // The volume gain is the difference between the two readings, 70'000'000 - 0, and is
    // independent of the 300 and 40 bytes that the report says were moved and removed.
    report.capacityBefore = VolumeCapacity{1'000'000'000'000, 0};
    report.capacityAfter = VolumeCapacity{1'000'000'000'000, 70'000'000};
    report.deletedItems.emplace_back(kHome + "/Library/Caches/com.example.Editor", 100,
                                     std::nullopt, true);
    report.deletedItems.emplace_back(kHome + "/.npm/_cacache", 200, "  \n ", true);  // blank name
    report.deletedItems.emplace_back("/Library/Developer/runtime", 40, "  iOS 17 \n", false);
    // Of these two skipped items only the one flagged true counts as skipped for safety, hence the
    // expected count of 1.
    report.skippedItems.emplace_back("/x", std::nullopt, "r", true, DeletionRoute::cache());
    report.skippedItems.emplace_back("/y", std::nullopt, "r", false, DeletionRoute::cache());
    report.failedItems.emplace_back("/z", std::nullopt, CleanFailureReason::inUse, 1,
                                    DeletionRoute::cache());
    const UUID id = UUID::random();
    EXPECT_EQ(ledger.store.record(report, id, CleanupTrigger::scheduled, CleanupSource::clean),
              std::nullopt);

    std::vector<CleanupLedgerSession> sessions = ledger.sessions(2025);
    ASSERT_EQ(sessions.size(), 1u);
    const CleanupLedgerSession& session = sessions[0];
    EXPECT_EQ(session.id, id);
    EXPECT_EQ(session.date, report.timestamp);
    EXPECT_EQ(session.trigger, CleanupTrigger::scheduled);
    EXPECT_EQ(session.source, CleanupSource::clean);
    EXPECT_EQ(session.bytesMovedToTrash, 300);
    EXPECT_EQ(session.bytesRemovedDirectly, 40);
    EXPECT_EQ(session.bytesReclaimedOnVolume, 70'000'000);
    EXPECT_EQ(session.skippedForSafetyCount, 1);
    EXPECT_EQ(session.failedCount, 1);
    EXPECT_FALSE(session.importedFromHistory);
    EXPECT_EQ(session.items,
              (std::vector<CleanupLedgerItem>{
                  {"~/Library/Caches/com.example.Editor", 100, "Example Editor", true},
                  {"~/.npm/_cacache", 200, "npm", true},
                  {"/Library/Developer/runtime", 40, "iOS 17", false}}));
}

// A folder the clean emptied and kept is recorded as the entries that went,
// under the folder's name, in the ledger and in the history alike.
TEST(CleanupLedgerStore, AnEmptiedFolderIsRecordedAsTheEntriesThatMoved) {
    LedgerFixture ledger;
    DeletionReport report;
    report.timestamp = isoTime("2025-04-01T12:00:00Z");
    report.bytesMovedToTrash = 30;
    report.deletedItems.emplace_back(kHome + "/Library/Logs/DiagnosticReports", 30, "Crash Reports",
                                     true);
    // The two entries add up to the folder's 30 bytes. They replace the folder in the record
    // instead of joining it, so nothing is counted twice, and both carry the folder's name as
    // their label.
    report.deletedItems.back().movedEntries = {
        {kHome + "/Library/Logs/DiagnosticReports/a.ips", 10},
        {kHome + "/Library/Logs/DiagnosticReports/b.ips", 20}};
    ASSERT_EQ(
        ledger.store.record(report, UUID::random(), CleanupTrigger::manual, CleanupSource::clean),
        std::nullopt);
    const std::vector<CleanupLedgerSession> sessions = ledger.sessions(2025);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].items,
              (std::vector<CleanupLedgerItem>{
                  {"~/Library/Logs/DiagnosticReports/a.ips", 10, "Crash Reports", true},
                  {"~/Library/Logs/DiagnosticReports/b.ips", 20, "Crash Reports", true}}));

    // Built straight from the report, with no history file involved. The entries are split up as
    // in the ledger, but their paths keep the full home prefix.
    const CleanupHistoryEntry entry =
        CleanupHistoryStore::entry(UUID::random(), CleanupTrigger::manual, report);
    ASSERT_EQ(entry.deletedItems.size(), 2u);
    EXPECT_EQ(entry.deletedItems[0].path, kHome + "/Library/Logs/DiagnosticReports/a.ips");
    EXPECT_EQ(entry.deletedItems[1].sizeBytes, 20);
}

// Failed and skipped items alone do not make a session. record() returns nullopt here just as it
// does after a successful write, so the return value cannot tell the two apart; the ledger folder
// that was never created is what shows that nothing was written.
TEST(CleanupLedgerStore, AReportThatDeletedNothingRecordsNothing) {
    LedgerFixture ledger;
    DeletionReport report;
    report.failedItems.emplace_back("/z", std::nullopt, CleanFailureReason::inUse, 1,
                                    DeletionRoute::cache());
    report.skippedItems.emplace_back("/y", std::nullopt, "r", true, DeletionRoute::cache());
    EXPECT_FALSE(
        ledger.store.session(report, UUID::random(), CleanupTrigger::manual, CleanupSource::clean));
    EXPECT_EQ(
        ledger.store.record(report, UUID::random(), CleanupTrigger::manual, CleanupSource::clean),
        std::nullopt);
    EXPECT_FALSE(fs::exists(ledger.directory));
}

TEST(CleanupLedgerStore, SessionsGoToTheFileOfTheirYearInTheStoresCalendar) {
    TempDir dir;
    // Two hours ahead of UTC: 22:30 UTC on 31 December is already 1 January.
    CleanupLedgerStore store(dir.path(), kHome,
                             CleanupLedgerStore::fixedOffsetCalendar(std::chrono::hours(2)),
                             [](const std::string&) { return std::nullopt; });
    // With the two hours added this is 23:59:59 on 31 December, the last second that still belongs
    // to 2025. The next report, half an hour later, falls in 2026, which gives one session in the
    // first file and two in the second.
    EXPECT_EQ(store.record(reportAt("2025-12-31T21:59:59Z"), UUID::random(), CleanupTrigger::manual,
                           CleanupSource::clean),
              std::nullopt);
    EXPECT_EQ(store.record(reportAt("2025-12-31T22:30:00Z"), UUID::random(), CleanupTrigger::manual,
                           CleanupSource::clean),
              std::nullopt);
    EXPECT_EQ(store.record(reportAt("2026-01-01T10:00:00Z"), UUID::random(), CleanupTrigger::manual,
                           CleanupSource::clean),
              std::nullopt);
    // Read without waiting for the queue: record() returns only once its line is in the file.
    EXPECT_EQ(CleanupLedgerStore::loadSessions(store.fileURL(2025)).size(), 1u);
    EXPECT_EQ(CleanupLedgerStore::loadSessions(store.fileURL(2026)).size(), 2u);
    EXPECT_EQ(store.fileURL(2026), dir / "2026.jsonl");
    // Appends only: the file is the lines in the order they were recorded.
    std::string text = *AtomicFile::read(dir / "2026.jsonl");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.back(), '\n');
}

TEST(CleanupLedgerStore, ATornLastLineIsSkippedAndLosesNoEarlierSession) {
    LedgerFixture ledger;
    const UUID first = UUID::random();
    EXPECT_EQ(ledger.store.record(reportAt("2025-03-01T00:00:00Z"), first, CleanupTrigger::manual,
                                  CleanupSource::clean),
              std::nullopt);
    // An append interrupted half-way through its line.
    const std::string path = ledger.store.fileURL(2025);
    const std::string line = *AtomicFile::read(path);
    // The line read back ends with its line feed, so the first half of it carries none. The file
    // is then one whole line followed by a fragment that nothing ends.
    const std::string damaged = line + line.substr(0, line.size() / 2);
    // The write returns an error or nothing, so a false result means it succeeded.
    ASSERT_FALSE(AtomicFile::write(path, damaged));
    ASSERT_EQ(CleanupLedgerStore::loadSessions(path).size(), 1u);

    const UUID second = UUID::random();
    EXPECT_EQ(ledger.store.record(reportAt("2025-03-02T00:00:00Z"), second, CleanupTrigger::manual,
                                  CleanupSource::clean),
              std::nullopt);
    std::vector<CleanupLedgerSession> sessions = ledger.sessions(2025);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].id, first);
    EXPECT_EQ(sessions[1].id, second);
    // Nothing was rewritten: the torn text stays, on a line of its own.
    EXPECT_TRUE(AtomicFile::read(path)->starts_with(damaged + "\n{"));
}

// An empty file does not end with a line feed either, but it holds no torn line to close off. The
// store has to tell the two cases apart, or the file would start with a blank line.
TEST(CleanupLedgerStore, AppendingToAnEmptyYearFileAddsNoLeadingLineFeed) {
    LedgerFixture ledger;
    TempDir& dir = ledger.dir;
    dir.writeFile("ledger/2025.jsonl", "");
    EXPECT_EQ(ledger.store.record(reportAt("2025-03-01T00:00:00Z"), UUID::random(),
                                  CleanupTrigger::manual, CleanupSource::clean),
              std::nullopt);
    std::string text = *AtomicFile::read(ledger.store.fileURL(2025));
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(CleanupLedgerStore::loadSessions(ledger.store.fileURL(2025)).size(), 1u);
}

TEST(CleanupLedgerStore, ReconcilingAnEmptyLedgerTakesTheBaselineAndImportsTheHistory) {
    LedgerFixture ledger;
    // The first item has no flag and still counts as moved to the Trash, so this entry moves 1000
    // + 10 = 1010 bytes and removes none directly.
    CleanupHistoryEntry newer = historyEntry(
        "2025-06-01T00:00:00Z", {{kHome + "/Applications/Foo.app", 1000, std::nullopt},
                                 {kHome + "/Library/Caches/com.example.Editor", 10, true}});
    newer.trigger = CleanupTrigger::scheduled;
    newer.bytesReclaimedOnVolume = 90'000'000;
    newer.skippedItems = {{"/a", "r", true}, {"/b", "r", false}, {"/c", "r", true}};
    newer.failedItems = {{"/d", 1, "inUse"}};
    // The history keeps each item's own route: a runtime the simulator tool removed.
    CleanupHistoryEntry older = historyEntry(
        "2024-12-31T23:00:00Z", {{kHome + "/Library/Caches/com.example.Editor", 5, true},
                                 {"/Library/Developer/CoreSimulator/Volumes/iOS_21A", 700, false}});
    CleanupHistoryEntry models = historyEntry("2025-02-01T00:00:00Z", {{"Set A", 9, std::nullopt}},
                                              CleanupHistoryKind::appleIntelligenceModels);
    CleanupHistoryEntry icloud = historyEntry("2025-02-02T00:00:00Z", {{"/x", 9, false}},
                                              CleanupHistoryKind::iCloudDownloadsRemoved);
    CleanupHistoryEntry empty = historyEntry("2025-02-03T00:00:00Z", {});
    // The history is handed over newest first with the oldest entry at the end. Five entries go
    // in, but only the first and the last become sessions; the baseline counts all five.
    ledger.store.reconcile(legacy({newer, models, icloud, empty, older})).wait();

    std::optional<CleanupLedgerBaseline> baseline =
        CleanupLedgerBaseline::decode(*AtomicFile::read(ledger.directory + "/baseline.json"));
    ASSERT_TRUE(baseline.has_value());
    EXPECT_EQ(baseline->capturedAt, isoTime("2025-09-09T09:09:09Z"));
    EXPECT_EQ(baseline->appVersion, "3.1");
    EXPECT_EQ(baseline->lifetimeMovedBytes, 5'000);
    EXPECT_EQ(baseline->historyEntryCount, 5);
    // The 9 comes from the models entry, whose item has no flag. The item of the iCloud entry is
    // marked false and the empty entry has none, so both add 0, and the sum is 1024.
    EXPECT_EQ(baseline->historyMovedBytes, 1010 + 5 + 9 + 0 + 0);  // every entry, whatever its kind
    EXPECT_EQ(baseline->historyOldestDate, older.date);
    EXPECT_EQ(baseline->firstSeenAt, isoTime("2024-01-01T00:00:00Z"));
    EXPECT_EQ(baseline->firstSeenVersion, "2.0");

    std::vector<CleanupLedgerSession> y2024 = ledger.sessions(2024);
    std::vector<CleanupLedgerSession> y2025 = ledger.sessions(2025);
    ASSERT_EQ(y2024.size(), 1u);
    ASSERT_EQ(y2025.size(), 1u);  // kinds and empty entries never enter the ledger

    const CleanupLedgerSession& imported = y2025[0];
    EXPECT_EQ(imported.id, newer.id);
    EXPECT_TRUE(imported.importedFromHistory);
    EXPECT_EQ(imported.source, CleanupSource::uninstall);  // an app bundle among the items
    EXPECT_EQ(imported.trigger, CleanupTrigger::scheduled);
    EXPECT_EQ(imported.bytesMovedToTrash, 1010);
    EXPECT_EQ(imported.bytesRemovedDirectly, 0);
    EXPECT_EQ(imported.bytesReclaimedOnVolume, 90'000'000);
    // Two of the three skipped items are flagged true; the third is left out of the count.
    EXPECT_EQ(imported.skippedForSafetyCount, 2);
    EXPECT_EQ(imported.failedCount, 1);
    EXPECT_EQ(imported.items,
              (std::vector<CleanupLedgerItem>{
                  {"~/Applications/Foo.app", 1000, "Foo", true},
                  {"~/Library/Caches/com.example.Editor", 10, "Example Editor", true}}));

    const CleanupLedgerSession& direct = y2024[0];
    EXPECT_EQ(direct.source, CleanupSource::clean);
    EXPECT_EQ(direct.items[0].movedToTrash, true);
    EXPECT_EQ(direct.items[1].movedToTrash, false);  // not marked as moved to the Trash
    EXPECT_EQ(direct.bytesMovedToTrash, 5);
    EXPECT_EQ(direct.bytesRemovedDirectly, 700);
    // The import asks once per bundle identifier.
    EXPECT_EQ(ledger.questions["com.example.Editor"], 1);
}

TEST(CleanupLedgerStore, ImportedSumsOfHugeByteCountsHoldAtTheLargestValue) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    LedgerFixture ledger;
    // Both items are marked false so that historyEntry() does not add them up itself, where the
    // signed sum would overflow. The moved total is then set by hand. The store meets the overflow
    // twice: in the directly removed bytes of this entry, and in the baseline's sum over both
    // entries.
    CleanupHistoryEntry a =
        historyEntry("2025-06-01T00:00:00Z", {{"/x", most, false}, {"/y", most, false}});
    a.bytesMovedToTrash = most;
    CleanupHistoryEntry b = historyEntry("2025-06-02T00:00:00Z", {{"/z", 1, true}});
    b.bytesMovedToTrash = most;
    ledger.store.reconcile(legacy({a, b})).wait();

    const auto baseline =
        CleanupLedgerBaseline::decode(*AtomicFile::read(ledger.directory + "/baseline.json"));
    ASSERT_TRUE(baseline.has_value());
    EXPECT_EQ(baseline->historyMovedBytes, most);
    const auto sessions = ledger.sessions(2025);
    ASSERT_EQ(sessions.size(), 2u);
    // Found by identifier, so the check does not depend on the order of the import.
    for (const auto& session : sessions) {
        if (session.id == a.id) {
            EXPECT_EQ(session.bytesRemovedDirectly, most);
        }
    }
}

TEST(CleanupLedgerStore, AnExistingLedgerGetsNoNewBaseline) {
    // Either file marks the ledger as existing. Its presence is enough: the text "kept" is neither
    // a baseline nor a session, and it must stay unchanged.
    for (const char* present : {"baseline.json", "2019.jsonl"}) {
        SCOPED_TRACE(present);
        LedgerFixture ledger;
        const std::string before = ledger.dir.writeFile(std::string("ledger/") + present, "kept");
        ledger.store.reconcile(legacy({historyEntry("2025-06-01T00:00:00Z", {{"/a", 1, true}})}))
            .wait();
        // When only a year file was there, no baseline may appear, since one taken now would
        // describe a ledger already in use. When the baseline was there, it is still the old one.
        EXPECT_EQ(ledger.exists("baseline.json"), std::string(present) == "baseline.json");
        EXPECT_EQ(AtomicFile::read(before), "kept");
        EXPECT_EQ(ledger.sessions(2025).size(), 1u);  // the import still runs
    }
}

TEST(CleanupLedgerStore, ReconcilingImportsOnlyWhatIsMissingAndEachEntryOnce) {
    LedgerFixture ledger;
    // Recorded live, then found in the history as well.
    const UUID live = UUID::random();
    EXPECT_EQ(ledger.store.record(reportAt("2025-01-01T00:30:00Z"), live, CleanupTrigger::manual,
                                  CleanupSource::largeFiles),
              std::nullopt);
    // Its item differs from the one recorded live, but the identifier is the same. The identifier
    // alone decides that the session is already in the ledger.
    CleanupHistoryEntry liveEntry = historyEntry("2025-01-01T00:30:00Z", {{"/a", 1, true}});
    liveEntry.id = live;
    // A session an earlier calendar wrote into the year before its date's year.
    CleanupHistoryEntry shifted = historyEntry("2026-01-01T00:10:00Z", {{"/b", 1, true}});
    CleanupLedgerSession shiftedSession;
    shiftedSession.id = shifted.id;
    shiftedSession.date = shifted.date;
    shiftedSession.items = {{"/b", 1, "b", true}};
    // The file is about to be read and replaced whole by hand, so nothing may still be waiting to
    // append to it; a line added between the two steps would be lost.
    ledger.store.waitForPendingWrites();
    {
        std::string text = *AtomicFile::read(ledger.store.fileURL(2025));
        AtomicFile::write(ledger.store.fileURL(2025), text + shiftedSession.encode() + "\n");
    }
    // Missing ones with equal dates come in history order, after earlier dates.
    CleanupHistoryEntry sameA = historyEntry("2025-05-05T05:05:05Z", {{"/same-a", 1, true}});
    CleanupHistoryEntry sameB = historyEntry("2025-05-05T05:05:05Z", {{"/same-b", 1, true}});
    CleanupHistoryEntry earlier = historyEntry("2025-03-03T00:00:00Z", {{"/earlier", 1, true}});
    auto record = legacy({sameA, liveEntry, sameB, shifted, earlier});

    auto first = ledger.store.reconcile(record);
    // Queued before the first has been waited for. The second must look at the ledger when its
    // turn comes and not when it is queued, or the three missing entries would be imported twice
    // and the file would hold eight sessions instead of five.
    auto second = ledger.store.reconcile(record);  // queued right behind the first
    first.wait();
    second.wait();

    std::vector<CleanupLedgerSession> sessions = ledger.sessions(2025);
    std::vector<std::string> order;
    for (const auto& session : sessions) {
        order.push_back(session.items.at(0).path);
    }
    // The live one (from reportAt) and the shifted one, then the three imports.
    EXPECT_EQ(order, (std::vector<std::string>{"~/Library/Caches/com.example.Editor", "/b",
                                               "/earlier", "/same-a", "/same-b"}));
    EXPECT_TRUE(ledger.sessions(2026).empty());

    // A later start imports nothing new.
    ledger.store.reconcile(record).wait();
    EXPECT_EQ(ledger.sessions(2025).size(), 5u);
}

namespace {

// Returned as a temporary, so the store is built directly in the caller's variable and is neither
// copied nor moved. Its resolver knows no app, as the tests using it look at lines and identifiers
// and not at labels.
CleanupLedgerStore utcLedger(const std::string& directory) {
    return CleanupLedgerStore(directory, kHome, CleanupLedgerStore::fixedOffsetCalendar({}),
                              [](const std::string&) { return std::nullopt; });
}

// A second process on the same ledger is this test program again, started
// afresh (a forked copy of a process with threads may not start its own, and
// the store's queue is one): it runs only the test that started it, which sees
// these variables and acts as the writer.
constexpr const char* kWriterFolder = "GLIMBROOK_TEST_LEDGER_FOLDER";
// Names the session the writer must record. It is set along with the folder on each start, but
// stays empty for the test whose writers make up their own identifiers.
constexpr const char* kWriterSession = "GLIMBROOK_TEST_LEDGER_SESSION";

// The test name goes into the filter and must match the name of the calling TEST exactly, for the
// new process has to enter the same body to act as the writer. The caller waits through the
// future, so two writers can be started before either is waited for.
std::future<std::optional<ProcessRunner::Output>> startWriter(const std::string& test,
                                                              const std::string& folder,
                                                              const std::string& session = "") {
    ProcessRunner::Environment environment = ProcessRunner::processEnvironment();
    environment[kWriterFolder] = folder;
    environment[kWriterSession] = session;
    return ProcessRunner::runAsync(fs::read_symlink("/proc/self/exe").string(),
                                   {"--gtest_filter=CleanupLedgerStore." + test}, 120,
                                   std::move(environment));
}

// record() returns a message on failure and nothing on success, hence the negation. The date is
// fixed, so all lines go to the 2025 file.
bool recordOne(CleanupLedgerStore& store, const UUID& id) {
    return !store
                .record(reportAt("2025-06-01T00:00:00Z"), id, CleanupTrigger::manual,
                        CleanupSource::clean)
                .has_value();
}

}  // namespace

TEST(CleanupLedgerStore, ASessionIsOnDiskWhenRecordReturns) {
    // Only a process started by startWriter() sees this variable. That branch must end the process
    // itself, or the writer would run on into the parent's part and start writers of its own.
    if (const char* folder = std::getenv(kWriterFolder)) {
        CleanupLedgerStore store = utcLedger(folder);
        const std::optional<UUID> id = UUID::fromString(std::getenv(kWriterSession));
        if (!id || !recordOne(store, *id)) {
            ::_exit(1);
        }
        // Killed the moment the call has returned: no queue gets to finish.
        ::raise(SIGKILL);
    }
    TempDir dir;
    std::set<UUID> recorded;
    // A record that returned before its line was written would be lost on the
    // first kill or two; each round starts this whole program again, so a
    // handful of rounds shows it.
    for (int round = 0; round < 10; ++round) {
        // Chosen by the parent, which cannot ask a killed process what it recorded.
        const UUID id = UUID::random();
        recorded.insert(id);
        auto ended =
            startWriter("ASessionIsOnDiskWhenRecordReturns", dir.path(), id.uuidString()).get();
        ASSERT_TRUE(ended.has_value());
        // Ending by the signal proves that the writer got past record(). A failed record leaves
        // with status 1 and stops the test here.
        ASSERT_EQ(ended->status, SIGKILL) << round << ended->stdout_ << ended->stderr_;
    }
    std::set<UUID> found;
    for (const CleanupLedgerSession& session :
         CleanupLedgerStore::loadSessions(dir / "2025.jsonl")) {
        found.insert(session.id);
    }
    EXPECT_EQ(found, recorded);
}

TEST(CleanupLedgerStore, TwoProcessesAppendingAtOnceLoseNoSessionAndTearNoLine) {
    constexpr int perProcess = 300;
    if (const char* folder = std::getenv(kWriterFolder)) {
        CleanupLedgerStore store = utcLedger(folder);
        int failures = 0;
        for (int i = 0; i < perProcess; ++i) {
            failures += recordOne(store, UUID::random()) ? 0 : 1;
        }
        ::_exit(failures == 0 ? 0 : 1);
    }
    TempDir dir;
    auto first = startWriter("TwoProcessesAppendingAtOnceLoseNoSessionAndTearNoLine", dir.path());
    // Started before either result is awaited, so that the two writers overlap and compete for the
    // same file.
    auto second = startWriter("TwoProcessesAppendingAtOnceLoseNoSessionAndTearNoLine", dir.path());
    for (auto* writer : {&first, &second}) {
        auto ended = writer->get();
        ASSERT_TRUE(ended.has_value());
        EXPECT_TRUE(ended->succeeded()) << ended->stdout_ << ended->stderr_;
    }
    const std::optional<std::string> read = AtomicFile::read(dir / "2025.jsonl");
    ASSERT_TRUE(read.has_value());
    const std::string& text = *read;
    std::set<UUID> ids;
    std::size_t lines = 0;
    // Splits the file by hand because loadSessions() skips lines it cannot read and would hide a
    // torn one. Each step decodes the text up to the next line feed and goes on just after it.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line ends with a line feed";
        auto session =
            CleanupLedgerSession::decode(std::string_view(text).substr(start, end - start));
        ASSERT_TRUE(session.has_value()) << "line " << lines << " is whole";
        ids.insert(session->id);
        ++lines;
        start = end + 1;
    }
    // 2 * 300 = 600 lines show that none was lost, and as many different identifiers show that
    // none was written twice.
    EXPECT_EQ(lines, 2u * perProcess);
    EXPECT_EQ(ids.size(), 2u * perProcess);
}

TEST(CleanupLedgerStore, AFailedAppendIsReportedAndLeavesTheYearFileAsItWas) {
    LedgerFixture ledger;
    ASSERT_EQ(ledger.store.record(reportAt("2025-03-01T00:00:00Z"), UUID::random(),
                                  CleanupTrigger::manual, CleanupSource::clean),
              std::nullopt);
    const std::string path = ledger.store.fileURL(2025);
    const std::string before = *AtomicFile::read(path);
    {
        AtomicFile::ScopedWriteFault fullDisk(ENOSPC, 40);  // part of a line gets out
        auto failure = ledger.store.record(reportAt("2025-03-02T00:00:00Z"), UUID::random(),
                                           CleanupTrigger::manual, CleanupSource::clean);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find(path), std::string::npos) << *failure;
    }
    // The part of the line that got out must be gone again, so the file is compared as a whole and
    // not by the sessions it yields, which would be the same with a torn end.
    EXPECT_EQ(AtomicFile::read(path), before);

    ASSERT_EQ(ledger.store.record(reportAt("2025-03-03T00:00:00Z"), UUID::random(),
                                  CleanupTrigger::manual, CleanupSource::clean),
              std::nullopt);
    const std::string after = *AtomicFile::read(path);
    // Had the fragment stayed, the next record would have closed it with a line feed of its own,
    // and there would be three.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << "no blank or torn line";
    EXPECT_EQ(ledger.sessions(2025).size(), 2u);
}

TEST(CleanupLedgerStore, ALinkOrAFolderInPlaceOfAYearFileIsRefusedAndReported) {
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "link");
        TempDir dir;
        const std::string target = dir.writeFile("elsewhere.txt", "someone else's file\n");
        const std::string ledgerFolder = dir.makeDir("ledger");
        if (folder) {
            dir.makeDir("ledger/2025.jsonl");
        } else {
            fs::create_symlink(target, ledgerFolder + "/2025.jsonl");
        }
        CleanupLedgerStore store = utcLedger(ledgerFolder);
        auto failure = store.record(reportAt("2025-03-01T00:00:00Z"), UUID::random(),
                                    CleanupTrigger::manual, CleanupSource::clean);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find("2025.jsonl"), std::string::npos) << *failure;
        // Appending through the link would have changed this file, which lies outside the ledger
        // folder.
        EXPECT_EQ(AtomicFile::read(target), "someone else's file\n");
        EXPECT_EQ(folder, fs::is_directory(ledgerFolder + "/2025.jsonl"));
    }
}
