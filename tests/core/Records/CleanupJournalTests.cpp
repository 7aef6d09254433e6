#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stop_token>
#include <thread>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "platform/Log/Log.hpp"
#include "platform/Trash/Trash.hpp"
#include "support/ISO8601Time.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::isoTime;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using vorlo::testing::readText;

void appendText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::app) << text;
}

RemovedPath item(const std::string& path, std::int64_t bytes,
                 std::optional<std::string> folder = std::nullopt) {
    return {path, bytes, std::nullopt, true, std::move(folder)};
}

RemovalNotice moving(std::vector<RemovedPath> items) {
    return {RemovalNotice::Kind::moving, std::move(items)};
}
RemovalNotice moved(RemovedPath one) {
    return {RemovalNotice::Kind::moved, {std::move(one)}};
}

// Each deleted item of a report with its size, then its moved entries.
std::vector<std::pair<std::string, std::int64_t>> named(const DeletionReport& report) {
    std::vector<std::pair<std::string, std::int64_t>> items;
    for (const DeletedItem& deleted : report.deletedItems) {
        items.emplace_back(deleted.path, deleted.sizeBytes);
        for (const DeletedItem::Entry& entry : deleted.movedEntries) {
            items.emplace_back(entry.path, entry.sizeBytes);
        }
    }
    return items;
}

// A home with a data folder holding the history, the ledger (in UTC) and the
// journals, as one start of the app sees them.
struct RecordsFixture {
    TempDir dir;
    std::string home = dir.makeDir("home");
    std::string historyFile = dir / "data/cleanup_history.json";
    std::string ledgerFolder = dir / "data/ledger";
    std::string journals = CleanupJournal::folderBeside(historyFile);
    CleanupJournal::Clean clean{UUID::random(), isoTime("2025-06-01T10:00:00Z"),
                                CleanupTrigger::scheduled, CleanupSource::clean, true};

    std::string file(const std::string& relative) { return dir.writeFile("home/" + relative, "x"); }
    // The journal of a clean killed once it moved one item; empty when none began.
    std::string killedCleanOf(const RemovedPath& one) {
        const auto journal = CleanupJournal::begin(journals, clean);
        if (!journal) {
            return {};
        }
        journal->note(moving({one}));
        journal->note(moved(one));
        return journal->path();
    }

    // A start of the app: fresh stores over the files, then the recovery.
    std::vector<std::string> nextStart(const std::stop_token& stop = {}) {
        CleanupHistoryStore history(historyFile);
        CleanupLedgerStore ledger(ledgerFolder, home, CleanupLedgerStore::fixedOffsetCalendar({}));
        return CleanupJournal::recover(journals, history, ledger, stop);
    }
    std::vector<CleanupHistoryEntry> historyEntries() {
        return CleanupHistoryStore(historyFile).archive().entries;
    }
    std::vector<CleanupLedgerSession> sessions() {
        return CleanupLedgerStore::loadSessions(CleanupLedgerStore::fileURL(2025, ledgerFolder));
    }
    std::set<std::string> historyPaths() {
        std::set<std::string> paths;
        for (const auto& entry : historyEntries()) {
            for (const auto& deleted : entry.deletedItems) {
                paths.insert(deleted.path);
            }
        }
        return paths;
    }
    // The ledger's paths with the home folder written out again.
    std::set<std::string> ledgerPaths() {
        std::set<std::string> paths;
        for (const auto& session : sessions()) {
            for (const auto& recorded : session.items) {
                paths.insert(recorded.path.starts_with("~/") ? home + recorded.path.substr(1)
                                                             : recorded.path);
            }
        }
        return paths;
    }
    std::size_t journalFiles() {
        std::error_code ec;
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(journals, ec), fs::directory_iterator()));
    }
};

}  // namespace

// What the reader makes of a journal: moved items, entries gathered under the
// folder they came from, and the last hand-over judged by what is on disk.
TEST(CleanupJournal, NamesWhatMovedAndTheLastHandOverWhoseItemIsGone) {
    RecordsFixture records;
    const std::string a = records.home + "/Library/Caches/a";  // gone before its move
    const std::string b = records.home + "/Library/Caches/b";
    const std::string entry = records.home + "/Library/Logs/x/e1";
    const std::string logs = records.home + "/Library/Logs/x";
    const std::string stays = records.file("Library/Caches/stays");
    const std::string gone = records.home + "/Library/Caches/gone";
    const auto journal = CleanupJournal::begin(records.journals, records.clean);
    ASSERT_NE(journal, nullptr);
    journal->note(moving({item(a, 1)}));
    journal->note(moving({item(b, 2)}));
    journal->note(moved(item(b, 2)));
    journal->note(moving({item(entry, 3, logs)}));
    journal->note(moved(item(entry, 3, logs)));
    // One request to the helper: one of its items is still there, the other
    // went before the app could say so.
    journal->note(moving({item(stays, 4), item(gone, 5)}));
    const std::string path = journal->path();
    const std::string text = readText(path);

    std::optional<CleanupJournal::Recovered> read = CleanupJournal::read(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->clean, records.clean);
    EXPECT_EQ(read->report.bytesMovedToTrash, 2 + 3 + 5);
    ASSERT_EQ(read->report.deletedItems.size(), 3u);
    EXPECT_EQ(read->report.deletedItems[0].path, b);
    EXPECT_EQ(read->report.deletedItems[1].path, logs);
    ASSERT_EQ(read->report.deletedItems[1].movedEntries.size(), 1u);
    EXPECT_EQ(read->report.deletedItems[1].movedEntries[0].path, entry);
    EXPECT_EQ(read->report.deletedItems[2].path, gone);

    // A first line that does not name a clean: nothing to recover.
    EXPECT_FALSE(CleanupJournal::read(text.substr(text.find('\n') + 1)).has_value());
    EXPECT_FALSE(CleanupJournal::read("{\"clean\":{\"id\":\"no").has_value());
}

// A journal cut off in the middle of a line, and a ledger whose last line a
// crash tore: the lines that read are recorded, the torn ledger line is left
// where it is and the new session starts on a line of its own. A journal torn
// where it names its clean is kept aside, not lost.
TEST(CleanupJournal, TornLinesAreSkippedAndTheLedgerIsOnlyAppended) {
    RecordsFixture records;
    const std::string first = records.home + "/Library/Caches/one";
    const std::string second = records.home + "/Library/Caches/two";
    {
        const auto journal = CleanupJournal::begin(records.journals, records.clean);
        ASSERT_NE(journal, nullptr);
        journal->note(moving({item(first, 10)}));
        journal->note(moved(item(first, 10)));
        journal->note(moving({item(second, 20)}));
        journal->note(moved(item(second, 20)));
        appendText(journal->path(), "{\"moved\":{\"bytes\":30,\"path\":\"" + records.home);
    }
    CleanupLedgerStore earlier(records.ledgerFolder, records.home,
                               CleanupLedgerStore::fixedOffsetCalendar({}));
    DeletionReport before;
    before.timestamp = isoTime("2025-05-01T10:00:00Z");
    before.deletedItems.emplace_back(records.home + "/Library/Caches/old", 5, std::nullopt, true);
    ASSERT_EQ(earlier.record(before, UUID::random(), CleanupTrigger::manual, CleanupSource::clean),
              std::nullopt);
    const std::string yearFile = CleanupLedgerStore::fileURL(2025, records.ledgerFolder);
    const std::string torn = "{\"bytesMovedToTrash\":7,\"date\":\"2025-05-02";
    appendText(yearFile, torn);
    const std::string ledgerBefore = readText(yearFile);
    // Another journal torn in the line that names its clean.
    const std::string damaged = records.dir.writeFile(
        "data/cleanup_journal/" + UUID::random().uuidString() + ".jsonl", "{\"clean\":{\"da");

    EXPECT_TRUE(records.nextStart().empty());

    EXPECT_EQ(records.historyPaths(), (std::set<std::string>{first, second}));
    const std::vector<CleanupLedgerSession> sessions = records.sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1].id, records.clean.id);
    EXPECT_EQ(sessions[1].bytesMovedToTrash, 30);
    EXPECT_EQ(sessions[1].trigger, CleanupTrigger::scheduled);
    EXPECT_EQ(readText(yearFile).substr(0, ledgerBefore.size()), ledgerBefore);
    // Only the damaged one is left, kept aside under a name no start reads.
    ASSERT_EQ(records.journalFiles(), 1u);
    const fs::path left = fs::directory_iterator(records.journals)->path();
    EXPECT_TRUE(left.string().starts_with(damaged + ".damaged-")) << left;
    EXPECT_EQ(readText(left.string()), "{\"clean\":{\"da");
    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_EQ(records.sessions().size(), 2u);
}

// A journal is the running clean's own until it ends: another start leaves it
// alone. Records that could not be written keep the journal, and the start
// after that writes only what is still missing.
TEST(CleanupJournal, ARunningCleanIsLeftAloneAndAFailedRecordingIsTriedAgain) {
    RecordsFixture records;
    const std::string moved1 = records.home + "/Library/Caches/m";
    auto journal = CleanupJournal::begin(records.journals, records.clean);
    ASSERT_NE(journal, nullptr);
    journal->note(moving({item(moved1, 8)}));
    journal->note(moved(item(moved1, 8)));

    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_TRUE(records.historyEntries().empty());
    EXPECT_EQ(records.journalFiles(), 1u);

    journal.reset();  // the app died
    records.dir.writeFile("data/ledger", "in the way");
    EXPECT_EQ(records.nextStart().size(), 1u);
    EXPECT_EQ(records.historyPaths(), std::set<std::string>{moved1});
    EXPECT_EQ(records.journalFiles(), 1u);

    fs::remove(records.ledgerFolder);
    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_EQ(records.historyEntries().size(), 1u);
    EXPECT_EQ(records.ledgerPaths(), std::set<std::string>{moved1});
    EXPECT_EQ(records.journalFiles(), 0u);
    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_EQ(records.sessions().size(), 1u);
}

// A clean killed for real: a child process moves 3,000 files to the Trash
// through the deleter and is sent SIGKILL midway. Every item in the Trash is
// named in the history and the ledger after the next start, and nothing they
// name is anywhere but the Trash.
TEST(CleanupJournal, AKilledCleanLeavesEveryTrashedItemNamed) {
    RecordsFixture records;
    ScopedEnv homeEnv("HOME", records.home);
    ScopedEnv dataEnv("XDG_DATA_HOME", records.dir / "data");
    constexpr int count = 3000;
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(records.file("Library/Caches/com.example.app/f" + std::to_string(i)));
    }
    const std::string trashFiles = records.dir / "data/Trash/files";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileDeleter::Effects effects;
        effects.home = records.home;
        effects.gate.isOfferedForCleanup = [](const std::string&) { return true; };
        effects.gate.evaluate = [](const std::string&) { return DeletionSafetyDecision::allowed; };
        effects.gate.passesAgentBoundaries = [](const std::string&, const std::string&) {
            return true;
        };
        effects.trash = [](const std::string& path) -> std::optional<PlatformError> {
            TrashOutcome outcome = Trash::live().moveToTrash(path);
            return outcome ? std::nullopt : std::optional<PlatformError>(outcome.error().error);
        };
        const FileDeleter deleter(effects);
        const auto journal = CleanupJournal::begin(records.journals, records.clean);
        deleter.deleteItems(items, {}, {}, {}, {}, {}, CleanupJournal::intake(journal));
        ::pause();  // waits for the kill: the clean is never recorded
        ::_exit(0);
    }
    const auto inTrash = [&] {
        std::error_code ec;
        return std::distance(fs::directory_iterator(trashFiles, ec), fs::directory_iterator());
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (inTrash() < count / 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // What went to the Trash: the entries of its "files" folder, by the path
    // their records name. A kill between the Trash's record and its move
    // leaves a record whose item never moved.
    std::set<std::string> trashed;
    for (const auto& entry : fs::directory_iterator(records.dir / "data/Trash/info")) {
        if (!fs::exists(fs::symlink_status(trashFiles + "/" + entry.path().stem().string()))) {
            continue;
        }
        std::istringstream lines(readText(entry.path().string()));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("Path=")) {
                trashed.insert(line.substr(5));
            }
        }
    }
    ASSERT_GE(trashed.size(), static_cast<std::size_t>(count / 3));
    const std::size_t left = static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [](const std::string& path) { return fs::exists(path); }));
    EXPECT_EQ(trashed.size() + left, static_cast<std::size_t>(count));

    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_EQ(records.historyPaths(), trashed);
    EXPECT_EQ(records.ledgerPaths(), trashed);
}

// The journal of a clean killed midway, its lines repeated as a damaged disk
// or another program might: each item is recorded once, with the records a
// sound copy of the same journal gives, and what the reading holds grows with
// the items, not with the file.
TEST(CleanupJournal, ARepeatedJournalRecordsEachItemOnce) {
    RecordsFixture records;
    const std::string folder = records.home + "/Library/Logs/x";
    std::vector<RemovedPath> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(item(records.home + "/Library/Caches/c" + std::to_string(i), i + 1));
        items.push_back(item(folder + "/e" + std::to_string(i), 100, folder));
    }
    std::string path;
    {
        const auto journal = CleanupJournal::begin(records.journals, records.clean);
        ASSERT_NE(journal, nullptr);
        path = journal->path();
        for (const RemovedPath& one : items) {
            journal->note(moving({one}));
            journal->note(moved(one));
        }
    }
    const std::string sound = readText(path);
    const std::string body = sound.substr(sound.find('\n') + 1);
    std::string repeats;
    for (int i = 0; i < 500; ++i) {
        repeats += body;
    }
    appendText(path, repeats);  // about 8 MB

    const std::optional<CleanupJournal::Recovered> expected = CleanupJournal::read(sound);
    ASSERT_TRUE(expected.has_value());
    const std::optional<CleanupJournal::Recovered> repeated = CleanupJournal::read(readText(path));
    ASSERT_TRUE(repeated.has_value());
    EXPECT_EQ(named(repeated->report), named(expected->report));
    EXPECT_EQ(repeated->report.bytesMovedToTrash, expected->report.bytesMovedToTrash);

    EXPECT_TRUE(records.nextStart().empty());
    const std::vector<CleanupHistoryEntry> entries = records.historyEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].deletedItems.size(), items.size());
    EXPECT_EQ(entries[0].bytesMovedToTrash, expected->report.bytesMovedToTrash);
    const std::vector<CleanupLedgerSession> sessions = records.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].items.size(), items.size());
    EXPECT_EQ(sessions[0].bytesMovedToTrash, expected->report.bytesMovedToTrash);
    EXPECT_EQ(records.journalFiles(), 0u);
}

// A journal past the most a clean writes is kept aside without being read
// whole (here, a file that ends past the bound in a hole the size of the
// bound), with a line in the log; nothing is recorded from it and it is
// kept as it was.
TEST(CleanupJournal, AJournalPastTheBoundIsKeptAsideUnread) {
    RecordsFixture records;
    const std::string first = records.home + "/Library/Caches/one";
    const std::string path = records.killedCleanOf(item(first, 10));
    ASSERT_FALSE(path.empty());
    const std::string text = readText(path);
    // A line feed as the last byte past a hole, as a last line would be.
    fs::resize_file(path, CleanupJournal::maxBytes);
    appendText(path, "\n");
    ASSERT_EQ(fs::file_size(path), CleanupJournal::maxBytes + 1);

    Log::Capture log;
    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_TRUE(records.historyEntries().empty());
    EXPECT_TRUE(records.sessions().empty());
    ASSERT_EQ(records.journalFiles(), 1u);
    const fs::path left = fs::directory_iterator(records.journals)->path();
    EXPECT_TRUE(left.string().starts_with(path + ".damaged-")) << left;
    EXPECT_EQ(fs::file_size(left), CleanupJournal::maxBytes + 1);
    std::ifstream kept(left);
    std::string head(text.size(), '\0');
    kept.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, text);
    const std::vector<Log::Entry> entries = log.entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const Log::Entry& entry) {
        return entry.message.find(left.string()) != std::string::npos &&
               entry.message.find("larger than") != std::string::npos;
    }));
    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_TRUE(records.sessions().empty());
    EXPECT_EQ(records.journalFiles(), 1u);
}

// The app told to end while it reads a long journal: the recovery stops
// within a short bound of the stop, records nothing and leaves the journal,
// which the next start records whole.
TEST(CleanupJournal, ARecoveryStopsSoonAfterAStopIsAsked) {
    RecordsFixture records;
    const std::string first = records.home + "/Library/Caches/one";
    const std::string path = records.killedCleanOf(item(first, 10));
    ASSERT_FALSE(path.empty());
    const std::string text = readText(path);
    const std::string line = text.substr(text.find('\n') + 1);
    std::string repeats;
    while (repeats.size() < 64u << 20) {
        repeats += line;
    }
    appendText(path, repeats);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(records.nextStart(stop.get_token()).empty());
    EXPECT_TRUE(records.historyEntries().empty());
    EXPECT_EQ(records.journalFiles(), 1u);

    std::stop_source later;
    std::atomic<bool> ended = false;
    std::jthread recovery([&] {
        records.nextStart(later.get_token());
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    later.request_stop();
    const auto asked = std::chrono::steady_clock::now();
    recovery.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(records.historyEntries().empty()) << "the whole journal was read in 50 ms";
    EXPECT_EQ(records.journalFiles(), 1u);

    EXPECT_TRUE(records.nextStart().empty());
    EXPECT_EQ(records.historyPaths(), std::set<std::string>{first});
    EXPECT_EQ(records.sessions().size(), 1u);
    EXPECT_EQ(records.journalFiles(), 0u);
}
