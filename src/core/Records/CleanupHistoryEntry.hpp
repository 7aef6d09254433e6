#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Deletion/CleanFailureReason.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// Whether a cleaning was started by the user or by the schedule.
enum class CleanupTrigger { manual, scheduled };

std::string_view rawValue(CleanupTrigger trigger);
std::optional<CleanupTrigger> cleanupTriggerFromRawValue(std::string_view raw);

// The kinds of history entries that are not ordinary removal runs.
enum class CleanupHistoryKind { appleIntelligenceModels, iCloudDownloadsRemoved };

std::string_view rawValue(CleanupHistoryKind kind);
std::optional<CleanupHistoryKind> cleanupHistoryKindFromRawValue(std::string_view raw);

struct CleanupHistoryDeletedItemDTO {
    std::string path;
    std::int64_t sizeBytes = 0;
    // True: went to the Trash; false: removed directly; absent: not said.
    std::optional<bool> movedToTrash;

    const std::string& id() const { return path; }
    friend bool operator==(const CleanupHistoryDeletedItemDTO&,
                           const CleanupHistoryDeletedItemDTO&) = default;
};

struct CleanupHistorySkippedItemDTO {
    std::string path;
    std::string reason;
    bool isUserVisible = true;

    const std::string& id() const { return path; }
    friend bool operator==(const CleanupHistorySkippedItemDTO&,
                           const CleanupHistorySkippedItemDTO&) = default;
};

struct CleanupHistoryFailedItemDTO {
    std::string path;
    std::int64_t sizeBytes = 0;
    // The raw value of a CleanFailureReason (read back as any text).
    std::string reason;

    CleanupHistoryFailedItemDTO() = default;
    CleanupHistoryFailedItemDTO(std::string path, std::int64_t sizeBytes, std::string reason)
        : path(std::move(path)), sizeBytes(sizeBytes), reason(std::move(reason)) {}
    CleanupHistoryFailedItemDTO(std::string path, std::int64_t sizeBytes, CleanFailureReason reason)
        : path(std::move(path)), sizeBytes(sizeBytes), reason(rawValue(reason)) {}

    const std::string& id() const { return path; }
    friend bool operator==(const CleanupHistoryFailedItemDTO&,
                           const CleanupHistoryFailedItemDTO&) = default;
};

// One recorded cleanup.
struct CleanupHistoryEntry {
    UUID id;
    std::chrono::system_clock::time_point date;
    CleanupTrigger trigger = CleanupTrigger::manual;
    // Absent for an ordinary removal run.
    std::optional<CleanupHistoryKind> kind;
    std::int64_t bytesMovedToTrash = 0;
    std::optional<std::int64_t> bytesReclaimedOnVolume;
    std::vector<CleanupHistoryDeletedItemDTO> deletedItems;
    std::vector<CleanupHistorySkippedItemDTO> skippedItems;
    std::vector<CleanupHistoryFailedItemDTO> failedItems;

    friend bool operator==(const CleanupHistoryEntry&, const CleanupHistoryEntry&) = default;
};

// The contents of "cleanup_history.json": the entries, newest first.
struct CleanupHistoryFile {
    std::vector<CleanupHistoryEntry> entries;

    friend bool operator==(const CleanupHistoryFile&, const CleanupHistoryFile&) = default;

    // Puts the entry first and drops the oldest beyond maxEntries.
    void append(CleanupHistoryEntry entry, std::size_t maxEntries);

    // Pretty-printed JSON with sorted keys, dates in ISO 8601 UTC with whole
    // seconds, upper-case UUIDs; absent optionals left out.
    std::string encode() const;

    struct Decoded;
    // Reads the file's text; entries that do not decode are skipped. Reads the
    // older key "totalFreedBytes" where "bytesMovedToTrash" is missing.
    static Decoded decode(std::string_view text);
};

struct CleanupHistoryFile::Decoded {
    CleanupHistoryFile file;
    // False when the top level is not an object with an "entries" array
    // (the file then reads as empty).
    bool readable = false;
    // Number of entries that did not decode and were left out.
    std::size_t droppedEntries = 0;
};

}  // namespace vorlo
