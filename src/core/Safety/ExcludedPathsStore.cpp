/*
 * Keeps the user's exclusions in one process-wide store, as a dictionary from link-resolved path
 * to entry. Functions that take a path first turn it into a key, so two spellings of one place
 * meet in the same entry. They then read or update the dictionary through callbacks that the store
 * runs under its lock. The test against a set of keys works on text the caller already holds, so
 * many paths can be checked after a single read.
 */
#include "core/Safety/ExcludedPathsStore.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/JSONPathStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"

namespace vorlo {

void to_json(nlohmann::json& json, const ExcludedPathEntry& entry) {
    json = nlohmann::json{{"path", entry.path},
                          {"displayName", entry.displayName},
                          {"dateAdded", ISO8601Date::format(entry.dateAdded)}};
}

void from_json(const nlohmann::json& json, ExcludedPathEntry& entry) {
    entry.path = json.at("path").get<std::string>();
    entry.displayName = json.at("displayName").get<std::string>();
    entry.dateAdded = ISO8601Date::fromJSON(json.at("dateAdded"));
}

namespace ExcludedPathsStore {

namespace {

using ExcludedStore = JSONPathStore<ExcludedPathEntry>;

std::string resolvedKey(const std::string& path) {
    return PathContainment::resolved(path);
}

// Entries are filed under the canonical key of their own "path", whatever the
// member names in the file say. Of two entries with the same key the one added
// last wins (the user's last word); the store keeps the file with both aside.
ExcludedStore::Dictionary rekeyed(ExcludedStore::Dictionary entries) {
    ExcludedStore::Dictionary result;
    for (auto& [name, entry] : entries) {
        if (PathText::holdsNul(entry.path)) {
            continue;  // it names another path than it shows
        }
        std::string key = resolvedKey(entry.path);
        // The stored path is replaced too, so that an entry and its key agree. If a link "/a"
        // leads to "/b" and both were filed, both arrive here as "/b" and only one entry is left.
        entry.path = key;
        auto [found, inserted] = result.try_emplace(key, entry);
        // The dates decide, not the order of the loop: of entries added at 10:00 and 10:05, the
        // later one stays either way. Only on equal dates, which whole seconds make possible, does
        // the entry visited last win.
        if (!inserted && entry.dateAdded >= found->second.dateAdded) {
            found->second = std::move(entry);
        }
    }
    return result;
}

ExcludedStore& excludedStore() {
    static ExcludedStore instance(kFileName, rekeyed);
    return instance;
}

}  // namespace

bool isExcluded(const std::string& path) {
    return isExcluded(path, allExcludedPaths());
}

bool isExcluded(const std::string& path, const std::set<std::string>& keys) {
    // The test for an empty set comes first to spare resolving the path when nothing is excluded.
    return !keys.empty() && isExcludedKey(resolvedKey(path), keys);
}

bool isExcludedKey(const std::string& key, const std::set<std::string>& keys) {
    // The exact match is a cheap set lookup; the ancestor test below has to go through the keys
    // one by one.
    if (keys.count(key) > 0) {
        return true;
    }
    for (const auto& excluded : keys) {
        if (PathContainment::isInside(key, excluded)) {
            return true;
        }
    }
    return false;
}

std::set<std::string> allExcludedPaths() {
    return excludedStore().read([](const ExcludedStore::Dictionary& entries) {
        std::set<std::string> keys;
        for (const auto& [key, entry] : entries) {
            keys.insert(key);
        }
        return keys;
    });
}

bool contains(const std::string& path) {
    std::string key = resolvedKey(path);
    return excludedStore().read(
        [&](const ExcludedStore::Dictionary& entries) { return entries.count(key) > 0; });
}

bool write(const std::string& path, const std::string& displayName,
           std::chrono::system_clock::time_point date) {
    if (PathText::holdsNul(path)) {
        return false;
    }
    std::string key = resolvedKey(path);
    return excludedStore().update([&](ExcludedStore::Dictionary& entries) {
        // Excluding a path again replaces its display name and date. The entry holds the key as
        // its path, not the spelling the caller gave.
        entries.insert_or_assign(key, ExcludedPathEntry{key, displayName, date});
        return true;
    });
}

bool remove(const std::string& path) {
    std::string key = resolvedKey(path);
    // The callback tells the store whether an entry went away. That is not the result of this
    // function, which is also true for a path that was not excluded.
    return excludedStore().update(
        [&](ExcludedStore::Dictionary& entries) { return entries.erase(key) > 0; });
}

std::optional<std::string> lastWriteFailure() {
    return excludedStore().lastWriteFailure();
}

void resetForTesting() {
    excludedStore().resetForTesting();
}

}  // namespace ExcludedPathsStore

}  // namespace vorlo

namespace vorlo {
namespace {
const ProcessCaches::Registration forgetExcludedPaths("the excluded paths", [] {
    ExcludedPathsStore::resetForTesting();
});
}  // namespace
}  // namespace vorlo
