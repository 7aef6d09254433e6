#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/RemovedAppHandoff.hpp"

// What the watch agent and the desktop app exchange through the hand-off
// folder (whose place, `root()`, the installed-apps area reads too): one
// record file per app bundle that left an app folder, written by the agent
// and read and deleted by the app; the list of paths the app removed itself,
// written by the app and read by both; the names of the notifications the two
// exchange; and the URL the agent opens the app with. No file here is shared
// under a lock: the agent only adds new, uniquely named records, the app is
// the only deleter of records and the only writer of the ignore list, and
// every write replaces a whole file atomically. The folder and its pending
// folder are opened without following a link in their own place and worked
// in from there: when either is a link, nothing is read, written or deleted
// through it. Nothing here throws or reports errors to the caller.
namespace vorlo::RemovedAppHandoff {

using Clock = std::chrono::system_clock;

// One app bundle the agent saw leave an app folder.
struct Record {
    // The bundle's standardized path when it left.
    std::string path;
    // As the bundle declared it, letter case unchanged.
    std::string bundleID;
    std::string name;
    // The bundle folder's file number, to find it in the Trash.
    std::optional<std::uint64_t> fileNumber;
    // When the agent wrote the record.
    std::optional<Clock::time_point> removedAt;

    friend bool operator==(const Record&, const Record&) = default;
};

// One entry of the ignore list: the app removed `path` itself and the agent
// and the app treat it as not removed until `until`.
struct Ignored {
    std::string path;
    Clock::time_point until;
    friend bool operator==(const Ignored&, const Ignored&) = default;
};

inline constexpr const char* agentOwnerNotification = "local.glimbrook.vavez.orvell.watch.owner";
inline constexpr const char* agentPingNotification = "local.glimbrook.vavez.orvell.watch.ping";
inline constexpr const char* agentPongNotification = "local.glimbrook.vavez.orvell.watch.pong";
inline constexpr const char* launchURL = "glimbrook-vavez-orvell://removed-apps";

// How long records are kept, and how long an own removal is ignored.
inline constexpr std::chrono::seconds recordLifetime{604800};
inline constexpr std::chrono::seconds ignoreLifetime{600};

// "<app bundle>/Contents/MacOS/local.glimbrook.vavez.orvell.watch".
std::string agentExecutable(const std::string& appBundle);

// "<root>/pending-removals" and "<root>/ignored-removals.json".
std::string pendingFolder();
std::string ignoreFile();

// Whether a file name is one the writer gives records: a UUID in upper case
// followed by ".json".
bool isRecordFileName(const std::string& name);

// A record as one compact JSON object (dates as seconds since 2001-01-01 UTC,
// absent fields left out), and back: nothing when "path", "bundleID" or
// "name" is missing or no string, or an optional field has the wrong type.
std::string encode(const Record& record);
std::optional<Record> decode(const std::string& bytes);

// The records still pending at `now`, oldest file first. Records seven days
// old and record files that were read whole and do not decode are deleted.
// Only plain files named like records are read: anything else in the folder
// (folders, links, other names, files that cannot be read) is left as it is
// and logged, and nothing is ever removed recursively.
std::vector<Record> pending(Clock::time_point now);
// Deletes every pending record of the app at `path` (compared standardized).
void discard(const std::string& path);
// Deletes every record file read whole and then the folder when it is
// empty; a record file that cannot be read, and other entries, stay.
void clearPending();

// Ignores the paths for the next 600 s; entries that expired are dropped.
// A damaged list keeps its entries that decode, and its original is moved
// aside before it is rewritten.
void ignore(const std::vector<std::string>& paths, Clock::time_point now);
// An entry for exactly this path is in force at `now`.
bool isIgnored(const std::string& path, Clock::time_point now);

// Writes one new record file (the agent's only write).
void enqueue(const Record& record);

}  // namespace vorlo::RemovedAppHandoff
