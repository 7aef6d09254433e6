#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

// One folder or file the user excluded from scans.
struct ExcludedPathEntry {
    std::string path;  // the canonical (link-resolved) path
    std::string displayName;
    std::chrono::system_clock::time_point dateAdded;

    friend bool operator==(const ExcludedPathEntry&, const ExcludedPathEntry&) = default;
};

// JSON members "path", "displayName", "dateAdded" (ISO 8601, whole seconds), all
// required; decoding anything else throws nlohmann::json::exception.
void to_json(nlohmann::json& json, const ExcludedPathEntry& entry);
void from_json(const nlohmann::json& json, ExcludedPathEntry& entry);

// The paths excluded from scans, kept in "excluded_paths.json" in the data
// folder, keyed by their link-resolved path. A scan leaves out anything at or
// below an excluded path. Every operation takes the store's lock and may be
// called from any thread.
namespace ExcludedPathsStore {

inline constexpr const char* kFileName = "excluded_paths.json";

// Whether the path (links resolved) is an excluded path or lies below one.
bool isExcluded(const std::string& path);
// The same answer against `excluded` (allExcludedPaths() read once), for
// checking many paths without reading the file for each.
bool isExcluded(const std::string& path, const std::set<std::string>& excluded);
// The same answer for `key`, the path already link-resolved as the store
// resolves it (PathContainment::resolved), by a caller that resolves many
// paths of few folders for less.
bool isExcludedKey(const std::string& key, const std::set<std::string>& excluded);
// Every excluded path (canonical keys).
std::set<std::string> allExcludedPaths();
// Whether exactly this path is excluded (no ancestor test).
bool contains(const std::string& path);
// Adds or replaces the exclusion of `path`; false for a path holding a NUL
// (nothing is excluded) and when the file could not be
// written (the exclusion still holds until the program ends).
bool write(const std::string& path, const std::string& displayName,
           std::chrono::system_clock::time_point date);
// Removes the exclusion of `path`; true when nothing had to change or the file
// was written.
bool remove(const std::string& path);

// Why the last change could not be saved (a text naming the file); nothing
// once a change was saved.
std::optional<std::string> lastWriteFailure();

// Forgets what was read, so the next call reads the file again.
void resetForTesting();

}  // namespace ExcludedPathsStore

}  // namespace vorlo
