#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Deletion/DeletionReport.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"

namespace vorlo {

// The rolling record of the last 100 cleanups, kept in "cleanup_history.json"
// in the data folder. Belongs to the main actor: every call comes from there.
// The archive changes at once; the file is rewritten whole after every
// addition, in order, on the store's own background queue.
class CleanupHistoryStore {
  public:
    static constexpr std::size_t maxEntries = 100;

    // The app's one history, over fileURL(); made on first use.
    static CleanupHistoryStore& shared();
    // The data folder's "cleanup_history.json"; creates the data folder.
    static std::string fileURL();

    // Reads the file at `filePath`. A missing or unreadable file gives an empty
    // history; entries that do not decode are left out. A file that exists but
    // did not read whole is moved aside before the first rewrite replaces it.
    explicit CleanupHistoryStore(std::string filePath);
    // Finishes the writes already queued.
    ~CleanupHistoryStore() = default;
    CleanupHistoryStore(const CleanupHistoryStore&) = delete;
    CleanupHistoryStore& operator=(const CleanupHistoryStore&) = delete;

    const CleanupHistoryFile& archive() const { return archive_; }
    const std::string& filePath() const { return filePath_; }

    // The entry of one removal run.
    static CleanupHistoryEntry entry(const UUID& id, CleanupTrigger trigger,
                                     const DeletionReport& report);

    // Records a removal run under the caller's id (the ledger's session of the
    // same run uses the same id).
    void append(const UUID& id, CleanupTrigger trigger, const DeletionReport& report);

    // Records a removal of Apple Intelligence model sets: one item per set,
    // named by its title and sized by the reading taken before the removal.
    // `Sets` is a list of sets with `name` and `title`; `Reading` has `sets`,
    // each with `set` and an optional `latestBytes`.
    template <class Sets, class Reading>
    void appendAppleIntelligenceRemoval(const Sets& sets, const Reading& bytesBefore,
                                        std::optional<std::int64_t> freedShownBytes);

    // Records a removal of local iCloud downloads. `Report` has `date`,
    // `removed` (each with `path` and `bytesFreed`) and `skipped` (each with
    // `path` and `reasonKey`).
    template <class Report>
    void appendICloudDownloadRemoval(const Report& report);

    // Blocks until every queued write has reached the disk (tests; quitting).
    void waitForPendingWrites() { writer_.waitUntilIdle(); }

  private:
    void appendEntry(CleanupHistoryEntry entry);
    void persist();

    std::string filePath_;
    CleanupHistoryFile archive_;
    // The file on disk did not read whole: it is moved aside before the first
    // rewrite. Set by the constructor, then touched only by the writer's work.
    bool moveAsideBeforeWrite_ = false;
    SerialQueue writer_;
};

template <class Sets, class Reading>
void CleanupHistoryStore::appendAppleIntelligenceRemoval(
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
    appendEntry(std::move(entry));
}

template <class Report>
void CleanupHistoryStore::appendICloudDownloadRemoval(const Report& report) {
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
    appendEntry(std::move(entry));
}

}  // namespace vorlo
