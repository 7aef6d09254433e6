/*
 * Translates cleanup history between its records in memory and the JSON text of the history file.
 * Encoding writes the current layout, while decoding also accepts an older name for the moved
 * bytes and absent optional members. Each entry is decoded on its own, so a bad one is counted and
 * left out while the others survive. The readable flag and that count tell the store whether
 * replacing the file would lose something.
 */
#include "core/Records/CleanupHistoryEntry.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/RawValue.hpp"
#include "core/Utilities/StrictJSON.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

using nlohmann::json;

// These strings are stored in the history file, so changing one makes entries already written with
// it fail to decode.
std::string_view rawValue(CleanupTrigger trigger) {
    switch (trigger) {
        case CleanupTrigger::manual:
            return "manual";
        case CleanupTrigger::scheduled:
            return "scheduled";
    }
    // Reached when the value is none of the enumerators, which a cast can produce.
    return "manual";
}

// A new trigger must be added to this list as well as to rawValue, or entries written with it
// could not be read back.
std::optional<CleanupTrigger> cleanupTriggerFromRawValue(std::string_view raw) {
    return caseWithRawValue({CleanupTrigger::manual, CleanupTrigger::scheduled}, raw);
}

// Unlike a trigger, a stored kind that is no longer known does not cost the entry: decodeEntry
// leaves the kind empty.
std::string_view rawValue(CleanupHistoryKind kind) {
    switch (kind) {
        case CleanupHistoryKind::appleIntelligenceModels:
            return "appleIntelligenceModels";
        case CleanupHistoryKind::iCloudDownloadsRemoved:
            return "iCloudDownloadsRemoved";
    }
    return "appleIntelligenceModels";
}

std::optional<CleanupHistoryKind> cleanupHistoryKindFromRawValue(std::string_view raw) {
    return caseWithRawValue(
        {CleanupHistoryKind::appleIntelligenceModels, CleanupHistoryKind::iCloudDownloadsRemoved},
        raw);
}

// Relies on the list being newest first, so cutting the tail drops the oldest. With 3 entries and
// a maximum of 3, the new one makes 4 and the last goes; a maximum of 0 drops the new one too.
void CleanupHistoryFile::append(CleanupHistoryEntry entry, std::size_t maxEntries) {
    entries.insert(entries.begin(), std::move(entry));
    if (entries.size() > maxEntries) {
        entries.resize(maxEntries);
    }
}

namespace {

using StrictJSON::boolValue;
using StrictJSON::int64Value;
using StrictJSON::optionalMember;
using StrictJSON::parsedText;
using StrictJSON::requiredMember;
using StrictJSON::stringValue;
using StrictJSON::wrongType;

// Builds the whole entry or throws. decode catches json::exception and nothing else, so an error
// of another type raised here would end the decoding of the whole file.
CleanupHistoryEntry decodeEntry(const json& object) {
    if (!object.is_object()) {
        wrongType("object", object);
    }
    CleanupHistoryEntry entry;
    entry.id = parsedText(requiredMember(object, "id"), "id", UUID::fromString);
    entry.date = ISO8601Date::fromJSON(requiredMember(object, "date"));
    entry.trigger = parsedText(requiredMember(object, "trigger"), "cleanup trigger",
                               cleanupTriggerFromRawValue);
    // A kind that is not a string is passed over as well, whereas a wrong type in the other
    // members is an error.
    if (const json* kind = optionalMember(object, "kind"); kind && kind->is_string()) {
        // An unknown kind reads as an ordinary run; the entry is kept.
        entry.kind = cleanupHistoryKindFromRawValue(kind->get<std::string>());
    }
    // The newer name wins when both are present. An old entry with "totalFreedBytes" 500 gets
    // bytesMovedToTrash 500 and is written under the new name at the next save.
    if (const json* moved = optionalMember(object, "bytesMovedToTrash")) {
        entry.bytesMovedToTrash = int64Value(*moved);
    } else {
        // Files of earlier versions named the figure "totalFreedBytes".
        entry.bytesMovedToTrash = int64Value(requiredMember(object, "totalFreedBytes"));
    }
    if (const json* reclaimed = optionalMember(object, "bytesReclaimedOnVolume")) {
        entry.bytesReclaimedOnVolume = int64Value(*reclaimed);
    }
    // This list is required, while the skipped and failed lists may be absent and then stay empty.
    // One bad item in any of the three rejects the entire entry, not just the item.
    const json& deleted = requiredMember(object, "deletedItems");
    if (!deleted.is_array()) {
        wrongType("array", deleted);
    }
    for (const json& item : deleted) {
        CleanupHistoryDeletedItemDTO dto;
        dto.path = stringValue(requiredMember(item, "path"));
        dto.sizeBytes = int64Value(requiredMember(item, "sizeBytes"));
        // Absent stays distinct from false: the file does not say where the item went.
        if (const json* moved = optionalMember(item, "movedToTrash")) {
            dto.movedToTrash = boolValue(*moved);
        }
        entry.deletedItems.push_back(std::move(dto));
    }
    if (const json* skipped = optionalMember(object, "skippedItems")) {
        if (!skipped->is_array()) {
            wrongType("array", *skipped);
        }
        for (const json& item : *skipped) {
            entry.skippedItems.push_back({stringValue(requiredMember(item, "path")),
                                          stringValue(requiredMember(item, "reason")),
                                          boolValue(requiredMember(item, "isUserVisible"))});
        }
    }
    if (const json* failed = optionalMember(object, "failedItems")) {
        if (!failed->is_array()) {
            wrongType("array", *failed);
        }
        for (const json& item : *failed) {
            entry.failedItems.emplace_back(stringValue(requiredMember(item, "path")),
                                           int64Value(requiredMember(item, "sizeBytes")),
                                           stringValue(requiredMember(item, "reason")));
        }
    }
    return entry;
}

// Writes the members decodeEntry requires, and the three lists even when empty. A member renamed
// here has to be renamed there too, with the old name still accepted for existing files.
json encodeEntry(const CleanupHistoryEntry& entry) {
    json deleted = json::array();
    for (const auto& item : entry.deletedItems) {
        json object = {{"path", item.path}, {"sizeBytes", item.sizeBytes}};
        // Left out rather than written as null, so that "not said" survives a round trip.
        if (item.movedToTrash) {
            object["movedToTrash"] = *item.movedToTrash;
        }
        deleted.push_back(std::move(object));
    }
    json skipped = json::array();
    for (const auto& item : entry.skippedItems) {
        skipped.push_back(
            {{"isUserVisible", item.isUserVisible}, {"path", item.path}, {"reason", item.reason}});
    }
    json failed = json::array();
    for (const auto& item : entry.failedItems) {
        failed.push_back(
            {{"path", item.path}, {"reason", item.reason}, {"sizeBytes", item.sizeBytes}});
    }
    json object = {{"bytesMovedToTrash", entry.bytesMovedToTrash},
                   {"date", ISO8601Date::format(entry.date)},
                   {"deletedItems", std::move(deleted)},
                   {"failedItems", std::move(failed)},
                   {"id", entry.id.uuidString()},
                   {"skippedItems", std::move(skipped)},
                   {"trigger", std::string(rawValue(entry.trigger))}};
    if (entry.bytesReclaimedOnVolume) {
        object["bytesReclaimedOnVolume"] = *entry.bytesReclaimedOnVolume;
    }
    if (entry.kind) {
        object["kind"] = std::string(rawValue(*entry.kind));
    }
    return object;
}

}  // namespace

std::string CleanupHistoryFile::encode() const {
    json list = json::array();
    for (const auto& entry : entries) {
        list.push_back(encodeEntry(entry));
    }
    // nlohmann's objects keep their keys sorted, as the file wants them.
    json file = {{"entries", std::move(list)}};
    // Paths may hold bytes that are not valid UTF-8, on which dump throws by default. The replace
    // handler writes U+FFFD instead, so one odd file name cannot block the save, though that path
    // reads back altered.
    return file.dump(2, ' ', false, json::error_handler_t::replace);
}

CleanupHistoryFile::Decoded CleanupHistoryFile::decode(std::string_view text) {
    Decoded decoded;
    // Text that does not parse becomes a null value, which fails the object test below and is
    // returned as unreadable.
    json file = BoundedJSON::parse(text).value_or(json());
    if (!file.is_object()) {
        return decoded;
    }
    auto list = file.find("entries");
    if (list == file.end() || !list->is_array()) {
        return decoded;
    }
    // Set before the entries are read: an empty list or one full of bad entries is still readable,
    // and the bad ones show up in droppedEntries.
    decoded.readable = true;
    for (const json& element : *list) {
        try {
            // File order is kept, so newest first on disk stays newest first in memory.
            decoded.file.entries.push_back(decodeEntry(element));
        } catch (const json::exception&) {
            ++decoded.droppedEntries;
        }
    }
    return decoded;
}

}  // namespace vorlo
