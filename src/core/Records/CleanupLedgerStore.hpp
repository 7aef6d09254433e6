#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Records/CleanupLedger.hpp"
#include "core/Deletion/DeletionReport.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"

namespace vorlo {

// The append-only ledger of every cleaning: one file of JSON lines per calendar
// year ("2025.jsonl") with one session per cleaning, and "baseline.json" with
// what had been cleaned before the ledger began. Lines are only ever appended.
//
// The store belongs to the main actor: every call comes from there. Its file
// work (appends, the baseline, the reading and import of a reconciliation) runs
// on the store's own background queue, one piece after the other in the order
// it was asked for, so an import always reads the year files after the appends
// that were asked for before it.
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
    // Nothing is recorded when the report deleted nothing.
    void record(const DeletionReport& report, const UUID& id, CleanupTrigger trigger,
                CleanupSource source);
    // The session a report makes; none when it deleted nothing. Writes nothing.
    std::optional<CleanupLedgerSession> session(const DeletionReport& report, const UUID& id,
                                                CleanupTrigger trigger, CleanupSource source) const;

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

    // Blocks until the queued file work is done (tests; quitting).
    void waitForPendingWrites() { worker_.waitUntilIdle(); }

  private:
    // All below run on the worker.
    void append(const std::vector<CleanupLedgerSession>& sessions) const;
    static bool appendLines(const std::string& data, const std::string& path);
    void captureBaselineIfNeeded(const LegacyRecord& legacy) const;
    void writeBaseline(const CleanupLedgerBaseline& baseline) const;
    bool ensureDirectory() const;
    std::vector<std::string> yearFiles() const;
    std::vector<CleanupLedgerSession> sessionsMissing(
        const std::vector<HistorySnapshot>& snapshots) const;
    static CleanupLedgerSession importedSession(
        const HistorySnapshot& snapshot, const std::string& homePath,
        const CleanupLedgerLabel::BundleIDResolver& resolve);

    std::string directory_;
    std::string homePath_;
    Calendar calendar_;
    CleanupLedgerLabel::BundleIDResolver resolveBundleID_;
    SerialQueue worker_;
};

}  // namespace vorlo
