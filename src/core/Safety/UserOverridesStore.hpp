#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// The user's own safety verdict for one path.
struct UserOverrideEntry {
    std::string overrideTag;  // "safe", "medium", "danger" or "unknown", any case
    std::chrono::system_clock::time_point overrideDate;
    std::string originalTag;  // the verdict the app had computed

    friend bool operator==(const UserOverrideEntry&, const UserOverrideEntry&) = default;
};

// JSON members "overrideTag", "overrideDate" (ISO 8601, whole seconds) and
// "originalTag", all required; decoding anything else throws
// nlohmann::json::exception.
void to_json(nlohmann::json& json, const UserOverrideEntry& entry);
void from_json(const nlohmann::json& json, UserOverrideEntry& entry);

// The user's safety overrides, kept in "user_overrides.json" in the data folder
// and keyed by standardised path (links are not resolved). Entries found in the
// file are honoured, listed and removed; every operation takes the store's lock
// and may be called from any thread.
namespace UserOverridesStore {

inline constexpr const char* kFileName = "user_overrides.json";

// Every override, keyed by standardised path: for work that asks about many
// paths and reads the file once for them.
using Entries = std::map<std::string, UserOverrideEntry>;
Entries allEntries();

// The override stored under the path's standardised form.
std::optional<UserOverrideEntry> read(const std::string& path);
// The same, among `entries` as `allEntries` gave them.
std::optional<UserOverrideEntry> find(const Entries& entries, const std::string& path);
std::set<std::string> allOverriddenPaths();
// Removes the override of `path`; true when there was none or the file was
// written, false when writing failed (the removal holds until the program ends).
bool remove(const std::string& path);
// The verdict the override stands for, with the given headline.
SafetyInfo safetyInfo(const UserOverrideEntry& entry, const std::string& friendlyHeadline);

// Why the last change could not be saved (a text naming the file); nothing
// once a change was saved.
std::optional<std::string> lastWriteFailure();

// Forgets what was read, so the next call reads the file again.
void resetForTesting();

}  // namespace UserOverridesStore

}  // namespace vorlo
