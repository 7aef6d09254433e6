#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Deletion/DeletionReport.hpp"
#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Records/CleanupLedger.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"

namespace vorlo {

// The append-only ledger of every cleaning: one file of JSON lines per calendar
// year ("2025.jsonl") with one session per cleaning, and "baseline.json" with
// what had been cleaned before the ledger began. Lines are only ever appended.
//
// A recorded session is on disk when record() returns: appended with
// O_APPEND under an advisory lock held for the write, flushed, and cut back
// on failure, so no session is lost or torn whichever process writes, and a
// crash right after the call keeps it. Callers keep the main actor free by
// recording from the work that ran the cleaning. A reconciliation (the
// baseline, then reading the year files and importing what is missing) runs
// on the store's own background queue; it and record() exclude each other
// within the process, so an import never races an append.
class CleanupLedgerStore {
  public:
    // The calendar year a date falls in.
    using Calendar = std::function<int(std::chrono::system_clock::time_point)>;

    // What the older records held, handed to reconcile() at start-up.
    struct LegacyRecord {
        std::vector<CleanupHistoryEntry> history;
        std::int64_t lifetimeMovedBytes = 0;
        std::optional<std::chrono::system_clock::time_point> firstSeenAt;
        std::optional<std::string> firstSeenVersion;
        std::string appVersion;
        std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    };

    // The part of a history entry the import needs.
    struct HistorySnapshot {
        struct Item {
            std::string path;
            std::int64_t bytes = 0;
            // As the history recorded it; absent in entries that do not say.
            std::optional<bool> movedToTrash;
        };
        UUID id;
        std::chrono::system_clock::time_point date;
        CleanupTrigger trigger = CleanupTrigger::manual;
        std::int64_t bytesMovedToTrash = 0;
        std::optional<std::int64_t> bytesReclaimedOnVolume;
        std::int64_t skippedForSafetyCount = 0;
        std::int64_t failedCount = 0;
        std::vector<Item> items;
        bool belongsInLedger = true;

        explicit HistorySnapshot(const CleanupHistoryEntry& entry);
        // Only ordinary removal runs (entries without a kind) enter the ledger.
        static bool importsIntoLedger(std::optional<CleanupHistoryKind> kind) {
            return !kind.has_value();
        }
    };

    CleanupLedgerStore(std::string directory, std::string homePath, Calendar calendar,
                       CleanupLedgerLabel::BundleIDResolver resolveBundleID = defaultResolver());
    // Finishes the file work already queued.
    ~CleanupLedgerStore() = default;
    CleanupLedgerStore(const CleanupLedgerStore&) = delete;
    CleanupLedgerStore& operator=(const CleanupLedgerStore&) = delete;

    // The app's ledger in the data folder's "ledger", with the user's home
    // folder and calendar; made on first use.
    static CleanupLedgerStore& shared();
    static std::string defaultDirectory();
    // The user's calendar (the local time zone) and a fixed-offset one.
    static Calendar currentCalendar();
    static Calendar fixedOffsetCalendar(std::chrono::seconds utcOffset);
    // The app name of a bundle identifier, as the workspace knows it.
    static CleanupLedgerLabel::BundleIDResolver defaultResolver();

    // Records one cleaning's report under the id its history entry has.
    // Nothing is recorded when the report deleted nothing. Returns why the
    // session could not be written (a full disk, a link or a folder in the
    // year file's place); the year file is then as it was.
    [[nodiscard]] std::optional<std::string> record(const DeletionReport& report, const UUID& id,
                                                    CleanupTrigger trigger, CleanupSource source);
    // The session a report makes; none when it deleted nothing. Writes nothing.
    std::optional<CleanupLedgerSession> session(const DeletionReport& report, const UUID& id,
                                                CleanupTrigger trigger, CleanupSource source) const;

    // Whether the year files around `date` hold a session with this id.
    bool hasSession(const UUID& id, std::chrono::system_clock::time_point date);

    // Takes the baseline when the ledger does not exist yet, then imports every
    // ordinary history entry that has no session in the ledger. Returns at once;
    // the future is ready when the import has been written.
    std::shared_future<void> reconcile(const LegacyRecord& legacy);

    const std::string& directory() const { return directory_; }
    std::string fileURL(int year) const { return fileURL(year, directory_); }
    static std::string fileURL(int year, const std::string& directory);
    // The sessions of one year file, in file order; lines that do not decode
    // (a torn last line, a damaged one) are skipped.
    static std::vector<CleanupLedgerSession> loadSessions(const std::string& path);

    // Blocks until a reconciliation under way is written (tests; quitting).
    // Destroying the store waits for it too.
    void waitForPendingWrites() { worker_.waitUntilIdle(); }

  private:
    // The caller holds fileLock_. Returns the first failure.
    std::optional<std::string> append(const std::vector<CleanupLedgerSession>& sessions) const;
    void captureBaselineIfNeeded(const LegacyRecord& legacy) const;
    void writeBaseline(const CleanupLedgerBaseline& baseline) const;
    bool ensureDirectory() const;
    std::vector<std::string> yearFiles() const;
    // The ids of the sessions in the year files of the years around each date:
    // an earlier calendar or time zone may have put a session into the file
    // next to its own.
    std::set<UUID> recordedIDs(
        const std::vector<std::chrono::system_clock::time_point>& dates) const;
    std::vector<CleanupLedgerSession> sessionsMissing(
        const std::vector<HistorySnapshot>& snapshots) const;
    static CleanupLedgerSession importedSession(
        const HistorySnapshot& snapshot, const std::string& homePath,
        const CleanupLedgerLabel::BundleIDResolver& resolve);

    std::string directory_;
    std::string homePath_;
    Calendar calendar_;
    CleanupLedgerLabel::BundleIDResolver resolveBundleID_;
    // Orders appends and reconciliations of this process.
    std::mutex fileLock_;
    SerialQueue worker_;
};

}  // namespace vorlo
