#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Caches/CacheLocation.hpp"
#include "core/Safety/ReinstallSafetyStatus.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Scanning/GitWorktreeStatus.hpp"

namespace vorlo {

// One App Caches row: one or more folders under one title, verdict and
// checkbox. Rows are built only through the three constructors, so `id` and
// `standardizedPaths` always agree with `locations`.
struct CacheItem {
    // Merged row: a definition key and its locations. id "def:" + key.
    CacheItem(std::string definitionKey, std::vector<CacheLocation> locations, std::string appName,
              bool isSelected, SafetyInfo safetyInfo, ReinstallSafetyStatus reinstallSafety,
              GitWorktreeStatus gitStatus);
    // Scanner row: an optional key and one location. id "def:" + key, or
    // "path:" + the location's standardized path without a key.
    CacheItem(std::optional<std::string> definitionKey, CacheLocation location, std::string appName,
              bool isSelected, SafetyInfo safetyInfo, ReinstallSafetyStatus reinstallSafety,
              GitWorktreeStatus gitStatus);

    // A row read back from the last-scan snapshot: the standardized paths are
    // taken as saved (not recomputed; the list must not be empty) and the row is
    // not selected.
    struct Restoring {};
    CacheItem(Restoring, std::optional<std::string> definitionKey,
              std::vector<CacheLocation> locations, std::vector<std::string> standardizedPaths,
              std::string appName, SafetyInfo safetyInfo, ReinstallSafetyStatus reinstallSafety,
              GitWorktreeStatus gitStatus);

    // The same row over other locations (a non-empty subset of its own): a keyed
    // row keeps its id and takes them all; a row without a key keeps only the
    // first. An empty list gives the row unchanged.
    CacheItem withLocations(std::vector<CacheLocation> newLocations) const;
    // The row trimmed to the locations `keep` accepts: unchanged when it keeps
    // them all, nothing when it keeps none.
    std::optional<CacheItem> keepingLocations(
        const std::function<bool(const CacheLocation&)>& keep) const;

    const std::optional<std::string>& definitionKey() const { return definitionKey_; }
    const std::vector<CacheLocation>& locations() const { return locations_; }
    const std::string& id() const { return id_; }
    const std::vector<std::string>& standardizedPaths() const { return standardizedPaths_; }

    // The paths of all locations, in order.
    std::vector<std::string> paths() const;
    // The sum of the locations' sizes.
    std::int64_t sizeBytes() const;
    // The latest location date; the distant past with no locations.
    std::chrono::system_clock::time_point lastModified() const;
    // The first location's path.
    const std::string& path() const;
    // The first location's folder name.
    const std::string& bundleID() const;
    std::string formattedSize() const;

    // Changeable in place.
    std::string appName;
    bool isSelected = false;
    SafetyInfo safetyInfo;
    ReinstallSafetyStatus reinstallSafety = ReinstallSafetyStatus::notApplicable;
    GitWorktreeStatus gitStatus = GitWorktreeStatus::unknown;

    // Over all nine stored fields: equal ids do not make equal rows.
    friend bool operator==(const CacheItem& a, const CacheItem& b);

  private:
    std::optional<std::string> definitionKey_;
    std::vector<CacheLocation> locations_;
    std::string id_;
    std::vector<std::string> standardizedPaths_;
};

// Every row trimmed to the locations `keep` accepts, in order; rows left
// without locations go.
std::vector<CacheItem> keepingLocations(const std::vector<CacheItem>& items,
                                        const std::function<bool(const CacheLocation&)>& keep);

}  // namespace vorlo

template <>
struct std::hash<vorlo::CacheItem> {
    std::size_t operator()(const vorlo::CacheItem& item) const noexcept;
};
