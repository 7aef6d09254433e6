/*
 * Implements the row of the cache list: how its id and standardized paths are derived, how it is
 * narrowed to fewer locations, and how it is summed, compared and hashed. The constructors fix the
 * key, locations, id and standardized paths together, and no method changes them afterwards.
 * Narrowing therefore builds a new row through a constructor instead of editing the old one, which
 * keeps the derived fields in step. Totals and dates are computed from the locations on each call.
 */
#include "core/Caches/CacheItem.hpp"

#include <algorithm>
#include <functional>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {
namespace {

// Keeps one path per location in the same order, duplicates included, so an index into one list
// fits the other.
std::vector<std::string> standardizedPathsOf(const std::vector<CacheLocation>& locations) {
    std::vector<std::string> paths;
    paths.reserve(locations.size());
    for (const auto& location : locations) {
        paths.push_back(PathContainment::standardized(location.path));
    }
    return paths;
}

}  // namespace

// Members are initialized in the order the class declares them, so definitionKey_ and locations_
// are ready when id_ and standardizedPaths_ read them. Both must read the members, since the
// parameters have been moved from by then.
CacheItem::CacheItem(std::string definitionKey, std::vector<CacheLocation> locations,
                     std::string appName, bool isSelected, SafetyInfo safetyInfo,
                     ReinstallSafetyStatus reinstallSafety, GitWorktreeStatus gitStatus)
    : appName(std::move(appName)),
      isSelected(isSelected),
      safetyInfo(std::move(safetyInfo)),
      reinstallSafety(reinstallSafety),
      gitStatus(gitStatus),
      definitionKey_(std::move(definitionKey)),
      locations_(std::move(locations)),
      id_("def:" + *definitionKey_),
      standardizedPaths_(standardizedPathsOf(locations_)) {}

CacheItem::CacheItem(std::optional<std::string> definitionKey, CacheLocation location,
                     std::string appName, bool isSelected, SafetyInfo safetyInfo,
                     ReinstallSafetyStatus reinstallSafety, GitWorktreeStatus gitStatus)
    : appName(std::move(appName)),
      isSelected(isSelected),
      safetyInfo(std::move(safetyInfo)),
      reinstallSafety(reinstallSafety),
      gitStatus(gitStatus),
      definitionKey_(std::move(definitionKey)),
      locations_{std::move(location)},
      standardizedPaths_(standardizedPathsOf(locations_)) {
    // Set in the body because id_ is declared before standardizedPaths_ and could not read it in
    // the initializer list. A keyless row at /a/b gets the id "path:/a/b".
    id_ = definitionKey_ ? "def:" + *definitionKey_ : "path:" + standardizedPaths_.front();
}

CacheItem::CacheItem(Restoring, std::optional<std::string> definitionKey,
                     std::vector<CacheLocation> locations,
                     std::vector<std::string> standardizedPaths, std::string appName,
                     SafetyInfo safetyInfo, ReinstallSafetyStatus reinstallSafety,
                     GitWorktreeStatus gitStatus)
    : appName(std::move(appName)),
      isSelected(false),
      safetyInfo(std::move(safetyInfo)),
      reinstallSafety(reinstallSafety),
      gitStatus(gitStatus),
      definitionKey_(std::move(definitionKey)),
      locations_(std::move(locations)),
      standardizedPaths_(std::move(standardizedPaths)) {
    if (definitionKey_) {
        id_ = "def:" + *definitionKey_;
    } else {
        // An empty saved list gives the bare id "path:" instead of reading the front of an empty
        // vector.
        id_ = "path:" + (standardizedPaths_.empty() ? std::string() : standardizedPaths_.front());
    }
}

std::optional<CacheItem> CacheItem::keepingLocations(
    const std::function<bool(const CacheLocation&)>& keep) const {
    std::vector<CacheLocation> kept;
    for (const auto& location : locations_) {
        if (keep(location)) {
            kept.push_back(location);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    // Equal counts mean nothing was dropped, because kept only ever receives locations of this
    // row. The copy then carries the standardized paths along without computing them again.
    if (kept.size() == locations_.size()) {
        return *this;
    }
    return withLocations(std::move(kept));
}

std::vector<CacheItem> keepingLocations(const std::vector<CacheItem>& items,
                                        const std::function<bool(const CacheLocation&)>& keep) {
    std::vector<CacheItem> result;
    result.reserve(items.size());
    for (const auto& item : items) {
        if (auto kept = item.keepingLocations(keep)) {
            result.push_back(std::move(*kept));
        }
    }
    return result;
}

CacheItem CacheItem::withLocations(std::vector<CacheLocation> newLocations) const {
    if (newLocations.empty()) {
        return *this;  // callers drop a row left without locations; never index an empty list
    }
    // The key decides which constructor is used. The keyed one takes the whole list; the keyless
    // one takes a single location, and the id then follows that location's path, so it changes if
    // the first location was dropped.
    if (definitionKey_) {
        return CacheItem(*definitionKey_, std::move(newLocations), appName, isSelected, safetyInfo,
                         reinstallSafety, gitStatus);
    }
    return CacheItem(std::optional<std::string>(), std::move(newLocations.front()), appName,
                     isSelected, safetyInfo, reinstallSafety, gitStatus);
}

std::vector<std::string> CacheItem::paths() const {
    std::vector<std::string> result;
    result.reserve(locations_.size());
    for (const auto& location : locations_) {
        result.push_back(location.path);
    }
    return result;
}

std::int64_t CacheItem::sizeBytes() const {
    std::int64_t total = 0;
    for (const auto& location : locations_) {
        total += location.sizeBytes;
    }
    return total;
}

std::chrono::system_clock::time_point CacheItem::lastModified() const {
    auto latest = FolderSizing::distantPast;
    for (const auto& location : locations_) {
        latest = std::max(latest, location.lastModified);
    }
    return latest;
}

const std::string& CacheItem::path() const {
    // The method returns a reference, so the empty fallback must outlive the call; a local string
    // would dangle.
    static const std::string none;
    return locations_.empty() ? none : locations_.front().path;
}

const std::string& CacheItem::bundleID() const {
    static const std::string none;
    return locations_.empty() ? none : locations_.front().folderName;
}

std::string CacheItem::formattedSize() const {
    return formatBytes(sizeBytes());
}

// The id and standardized paths are compared too, since a restored row takes its paths as saved
// and they need not match what its locations would give now.
bool operator==(const CacheItem& a, const CacheItem& b) {
    return a.definitionKey_ == b.definitionKey_ && a.locations_ == b.locations_ &&
           a.appName == b.appName && a.isSelected == b.isSelected && a.safetyInfo == b.safetyInfo &&
           a.reinstallSafety == b.reinstallSafety && a.gitStatus == b.gitStatus && a.id_ == b.id_ &&
           a.standardizedPaths_ == b.standardizedPaths_;
}

}  // namespace vorlo

// Covers the fields that equality compares, so equal rows hash alike. A field added to one should
// be considered for the other.
std::size_t std::hash<vorlo::CacheItem>::operator()(const vorlo::CacheItem& item) const noexcept {
    std::size_t seed = std::hash<std::string>{}(item.id());
    auto mix = [&seed](std::size_t value) {
        // The shifted seed makes the result depend on order: the same locations in another
        // sequence will usually hash differently, just as they compare unequal.
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    // A row without a key mixes in a fixed number in place of the key's hash.
    mix(item.definitionKey() ? std::hash<std::string>{}(*item.definitionKey()) : 0x5bd1e995);
    for (const auto& location : item.locations()) {
        mix(std::hash<vorlo::CacheLocation>{}(location));
    }
    mix(std::hash<std::string>{}(item.appName));
    mix(std::hash<bool>{}(item.isSelected));
    mix(std::hash<vorlo::SafetyInfo>{}(item.safetyInfo));
    mix(static_cast<std::size_t>(item.reinstallSafety));
    mix(static_cast<std::size_t>(item.gitStatus));
    for (const auto& path : item.standardizedPaths()) {
        mix(std::hash<std::string>{}(path));
    }
    return seed;
}
