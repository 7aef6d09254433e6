/*
 * Keeps the cleanup history in memory and on disk, turning each deletion report into an entry and
 * saving the list after every append. An append rereads the file under both a thread lock and a
 * file lock, adds the entry and writes the result back. Two flags protect data: one asks for the
 * existing file to be kept aside when it could not be read in full, the other stops a reread from
 * wiping entries that were not saved.
 */
#include "core/Records/CleanupHistoryStore.hpp"

#include <filesystem>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/StateFileLock.hpp"

namespace vorlo {

namespace fs = std::filesystem;

CleanupHistoryStore& CleanupHistoryStore::shared() {
    static CleanupHistoryStore store(fileURL());
    return store;
}

std::string CleanupHistoryStore::fileURL() {
    const std::string folder = AppSupportFolder::url();
    // Errors are swallowed here; a folder that could not be created shows up later as a failed
    // write.
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
    }
    return (fs::path(folder) / "cleanup_history.json").string();
}

CleanupHistoryStore::CleanupHistoryStore(std::string filePath) : filePath_(std::move(filePath)) {
    // No lock is needed yet, as no other thread can reach the object during construction.
    loadLocked();
}

// Apart from the constructor, the caller must hold lock_.
void CleanupHistoryStore::loadLocked() {
    AtomicFile::StateFile file = AtomicFile::readState(filePath_);
    if (file.status == AtomicFile::StateFile::Status::refused) {
        // There but unreadable: what was read before stands, and the file is
        // kept aside rather than overwritten. A folder in its place makes
        // every write fail instead.
        keepFileAside_ = true;
        return;
    }
    archive_ = CleanupHistoryFile();
    keepFileAside_ = false;
    if (file.status == AtomicFile::StateFile::Status::missing) {
        return;
    }
    CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(file.contents);
    archive_ = std::move(decoded.file);
    // Entries that did not decode are missing from archive_, so a plain replace would lose them
    // for good.
    keepFileAside_ = !decoded.readable || decoded.droppedEntries > 0;
}

// Returns a copy, so the caller can walk it while another thread appends. The file is not reread.
CleanupHistoryFile CleanupHistoryStore::archive() const {
    std::lock_guard guard(lock_);
    return archive_;
}

CleanupHistoryEntry CleanupHistoryStore::entry(const UUID& id, CleanupTrigger trigger,
                                               const DeletionReport& report) {
    CleanupHistoryEntry entry;
    entry.id = id;
    entry.trigger = trigger;
    entry.date = report.timestamp;
    entry.bytesMovedToTrash = report.bytesMovedToTrash;
    entry.bytesReclaimedOnVolume = report.reportableBytesReclaimedOnVolume();
    for (const auto& item : report.deletedItems) {
        // A folder emptied and kept: what moved is its entries.
        for (const auto& moved : item.movedEntries) {
            // A folder with 3 moved entries gives 3 records and none for itself; each takes the
            // folder's movedToTrash.
            entry.deletedItems.push_back({moved.path, moved.sizeBytes, item.movedToTrash});
        }
        if (item.movedEntries.empty()) {
            entry.deletedItems.push_back({item.path, item.sizeBytes, item.movedToTrash});
        }
    }
    for (const auto& item : report.skippedItems) {
        entry.skippedItems.push_back({item.path, item.reason, item.isUserVisible});
    }
    for (const auto& item : report.failedItems) {
        entry.failedItems.emplace_back(item.path, item.sizeBytes, item.reason);
    }
    return entry;
}

std::optional<std::string> CleanupHistoryStore::append(const UUID& id, CleanupTrigger trigger,
                                                       const DeletionReport& report) {
    return appendEntry(entry(id, trigger, report));
}

std::optional<std::string> CleanupHistoryStore::appendEntry(CleanupHistoryEntry entry) {
    std::lock_guard guard(lock_);
    // Another process may have recorded since this one read the file.
    StateFileLock shared(filePath_);
    // After a failed write the memory holds entries the disk lacks. If A could not be saved,
    // adding B skips the reread and writes both.
    if (!hasUnsavedEntries_) {
        loadLocked();
    }
    archive_.append(std::move(entry), maxEntries);
    std::optional<std::string> failure = persistLocked();
    // On failure the entry stays in memory and the next append tries again.
    hasUnsavedEntries_ = failure.has_value();
    return failure;
}

std::optional<std::string> CleanupHistoryStore::persistLocked() {
    std::optional<std::string> failure = AtomicFile::write(
        filePath_, archive_.encode(),
        keepFileAside_ ? AtomicFile::Original::keepAside : AtomicFile::Original::replace);
    // A failed write leaves the flag set, so the next attempt still asks for the original to be
    // kept.
    if (!failure) {
        keepFileAside_ = false;
    }
    return failure;
}

}  // namespace vorlo
