#include "core/Records/CleanupHistoryStore.hpp"

#include <cstdio>
#include <filesystem>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

namespace vorlo {

namespace fs = std::filesystem;

CleanupHistoryStore& CleanupHistoryStore::shared() {
    static CleanupHistoryStore store(fileURL());
    return store;
}

std::string CleanupHistoryStore::fileURL() {
    const std::string folder = AppSupportFolder::url();
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
    }
    return (fs::path(folder) / "cleanup_history.json").string();
}

CleanupHistoryStore::CleanupHistoryStore(std::string filePath) : filePath_(std::move(filePath)) {
    std::optional<std::string> text = AtomicFile::read(filePath_);
    if (!text) {
        std::error_code ec;
        // There but unreadable: it is kept aside rather than overwritten.
        moveAsideBeforeWrite_ =
            fs::symlink_status(filePath_, ec).type() != fs::file_type::not_found && !ec;
        return;
    }
    CleanupHistoryFile::Decoded decoded = CleanupHistoryFile::decode(*text);
    archive_ = std::move(decoded.file);
    moveAsideBeforeWrite_ = !decoded.readable || decoded.droppedEntries > 0;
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
        entry.deletedItems.push_back({item.path, item.sizeBytes, item.movedToTrash});
    }
    for (const auto& item : report.skippedItems) {
        entry.skippedItems.push_back({item.path, item.reason, item.isUserVisible});
    }
    for (const auto& item : report.failedItems) {
        entry.failedItems.emplace_back(item.path, item.sizeBytes, item.reason);
    }
    return entry;
}

void CleanupHistoryStore::append(const UUID& id, CleanupTrigger trigger,
                                 const DeletionReport& report) {
    appendEntry(entry(id, trigger, report));
}

void CleanupHistoryStore::appendEntry(CleanupHistoryEntry entry) {
    archive_.append(std::move(entry), maxEntries);
    persist();
}

void CleanupHistoryStore::persist() {
    writer_.async([this, text = archive_.encode()] {
        if (moveAsideBeforeWrite_) {
            std::error_code ec;
            if (!AtomicFile::moveAside(filePath_) &&
                fs::symlink_status(filePath_, ec).type() != fs::file_type::not_found) {
                // The damaged file could not be kept: it is not overwritten either.
                std::fprintf(stderr, "CleanupHistoryStore: cannot move aside %s\n",
                             filePath_.c_str());
                return;
            }
            moveAsideBeforeWrite_ = false;
        }
        if (std::optional<std::string> failure = AtomicFile::write(filePath_, text)) {
            // The archive in memory keeps the change; the next addition tries again.
            std::fprintf(stderr, "CleanupHistoryStore: cannot write %s: %s\n", filePath_.c_str(),
                         failure->c_str());
        }
    });
}

}  // namespace vorlo
