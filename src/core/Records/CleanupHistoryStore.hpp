#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/Deletion/DeletionReport.hpp"
#include "core/Records/CleanupHistoryEntry.hpp"

namespace vorlo {

// The rolling record of the last 100 cleanups, kept in "cleanup_history.json"
// in the data folder. Every addition rewrites the whole file and is on disk
// (written, flushed and renamed into place) when the call returns, so a record
// survives a crash or a quit right after it. Callers keep the main actor free
// by recording from the work that ran the cleanup; calls from several threads
// are serialised.
//
// Failures are returned, never dropped: a write that fails (a full disk, a
// link or a folder in the file's place) leaves the file as it was and the
// archive in memory ahead of it; the next addition tries again.
class CleanupHistoryStore {
  public:
    static constexpr std::size_t maxEntries = 100;

    // The app's one history, over fileURL(); made on first use.
    static CleanupHistoryStore& shared();
    // The data folder's "cleanup_history.json"; creates the data folder.
    static std::string fileURL();

    // Reads the file at `filePath` (through a link only to a file of the
    // user; never written through one). A missing or unreadable file gives an
    // empty history; entries that do not decode are left out. A file that
    // exists but did not read whole is kept aside by the first rewrite that
    // replaces it. Every addition reads the file again under a lock that all
    // processes of the user share, so another process's records are kept.
    explicit CleanupHistoryStore(std::string filePath);
    CleanupHistoryStore(const CleanupHistoryStore&) = delete;
    CleanupHistoryStore& operator=(const CleanupHistoryStore&) = delete;

    // A copy of the entries as they stand.
    CleanupHistoryFile archive() const;
    const std::string& filePath() const { return filePath_; }

    // The entry of one removal run.
    static CleanupHistoryEntry entry(const UUID& id, CleanupTrigger trigger,
                                     const DeletionReport& report);

    // Records a removal run under the caller's id (the ledger's session of the
    // same run uses the same id). Returns why the file could not be written.
    [[nodiscard]] std::optional<std::string> append(const UUID& id, CleanupTrigger trigger,
                                                    const DeletionReport& report);

    // Records a removal of Apple Intelligence model sets: one item per set,
    // named by its title and sized by the reading taken before the removal.
    // `Sets` is a list of sets with `name` and `title`; `Reading` has `sets`,
    // each with `set` and an optional `latestBytes`.
    template <class Sets, class Reading>
    [[nodiscard]] std::optional<std::string> appendAppleIntelligenceRemoval(
        const Sets& sets, const Reading& bytesBefore, std::optional<std::int64_t> freedShownBytes);

    // Records a removal of local iCloud downloads. `Report` has `date`,
    // `removed` (each with `path` and `bytesFreed`) and `skipped` (each with
    // `path` and `reasonKey`).
    template <class Report>
    [[nodiscard]] std::optional<std::string> appendICloudDownloadRemoval(const Report& report);

  private:
    std::optional<std::string> appendEntry(CleanupHistoryEntry entry);
    // Reads the file into the archive; the caller holds the lock.
    void loadLocked();
    // Writes the archive; the caller holds the lock.
    std::optional<std::string> persistLocked();

    std::string filePath_;
    mutable std::mutex lock_;
    CleanupHistoryFile archive_;
    // The file on disk did not read whole: the first rewrite keeps it aside.
    bool keepFileAside_ = false;
    // The last write failed: the archive is ahead of the file.
    bool hasUnsavedEntries_ = false;
};

template <class Sets, class Reading>
std::optional<std::string> CleanupHistoryStore::appendAppleIntelligenceRemoval(
    const Sets& sets, const Reading& bytesBefore, std::optional<std::int64_t> freedShownBytes) {
    CleanupHistoryEntry entry;
    entry.id = UUID::random();
    entry.date = std::chrono::system_clock::now();
    entry.trigger = CleanupTrigger::manual;
    entry.kind = CleanupHistoryKind::appleIntelligenceModels;
    entry.bytesMovedToTrash = 0;
    entry.bytesReclaimedOnVolume = freedShownBytes;
    for (const auto& set : sets) {
        std::int64_t size = 0;
        for (const auto& reading : bytesBefore.sets) {
            if (reading.set.name == set.name) {
                size = reading.latestBytes ? static_cast<std::int64_t>(*reading.latestBytes) : 0;
                break;
            }
        }
        entry.deletedItems.push_back({set.title, size, std::nullopt});
    }
    return appendEntry(std::move(entry));
}

template <class Report>
std::optional<std::string> CleanupHistoryStore::appendICloudDownloadRemoval(const Report& report) {
    CleanupHistoryEntry entry;
    entry.id = UUID::random();
    entry.date = report.date;
    entry.trigger = CleanupTrigger::manual;
    entry.kind = CleanupHistoryKind::iCloudDownloadsRemoved;
    entry.bytesMovedToTrash = 0;
    for (const auto& removal : report.removed) {
        entry.deletedItems.push_back({removal.path, removal.bytesFreed, false});
    }
    for (const auto& skip : report.skipped) {
        entry.skippedItems.push_back({skip.path, skip.reasonKey, true});
    }
    return appendEntry(std::move(entry));
}

}  // namespace vorlo
