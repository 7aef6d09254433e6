/*
 * Keeps the override entries in one shared JSON-backed store and turns an entry into the safety
 * info shown for it. Lookups and removals first bring the path to its key form, then run a small
 * function on the store's dictionary. What leaves the store is a copy, so callers never hold a
 * reference into it. The JSON conversions at the top define how one entry is written and read.
 */
#include "core/Safety/UserOverridesStore.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/JSONPathStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

void to_json(nlohmann::json& json, const UserOverrideEntry& entry) {
    json = nlohmann::json{{"overrideTag", entry.overrideTag},
                          {"overrideDate", ISO8601Date::format(entry.overrideDate)},
                          {"originalTag", entry.originalTag}};
}

void from_json(const nlohmann::json& json, UserOverrideEntry& entry) {
    // Fields are filled in order, so a throw on a later member leaves the earlier ones already
    // assigned.
    entry.overrideTag = json.at("overrideTag").get<std::string>();
    entry.overrideDate = ISO8601Date::fromJSON(json.at("overrideDate"));
    entry.originalTag = json.at("originalTag").get<std::string>();
}

namespace UserOverridesStore {

namespace {

using Store = JSONPathStore<UserOverrideEntry>;
using PathText::asciiLowercased;

// find and remove must build their key the same way, or an override could be found under one
// spelling of a path and not removed under it.
std::string canonicalKey(const std::string& path) {
    return PathContainment::standardized(path);
}

Store& store() {
    // Built on the first call, which the language makes safe when several threads arrive together.
    static Store instance(kFileName);
    return instance;
}

}  // namespace

Entries allEntries() {
    return store().read([](const Store::Dictionary& entries) { return entries; });
}

std::optional<UserOverrideEntry> read(const std::string& path) {
    return store().read([&](const Store::Dictionary& entries) { return find(entries, path); });
}

std::optional<UserOverrideEntry> find(const Entries& entries, const std::string& path) {
    const auto found = entries.find(canonicalKey(path));
    if (found == entries.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::set<std::string> allOverriddenPaths() {
    return store().read([](const Store::Dictionary& entries) {
        std::set<std::string> keys;
        for (const auto& [key, entry] : entries) {
            keys.insert(key);
        }
        return keys;
    });
}

bool remove(const std::string& path) {
    std::string key = canonicalKey(path);
    // The lambda tells the store whether an entry was really erased; a path without an override
    // erases 0 and gives false.
    return store().update([&](Store::Dictionary& entries) { return entries.erase(key) > 0; });
}

SafetyInfo safetyInfo(const UserOverrideEntry& entry, const std::string& friendlyHeadline) {
    // Folding the case first lets "Safe" and "SAFE" match the same branch. A tag that matches
    // neither comparison, an empty one included, ends as unknown.
    auto tag = asciiLowercased(entry.overrideTag);
    SafetyInfo info;
    if (tag == "safe") {
        info.level = SafetyLevel::safe;
        info.explanation = Bundle::localizedString("You marked this as Safe to Clean.");
    } else if (tag == "medium") {
        info.level = SafetyLevel::medium;
        info.explanation = Bundle::localizedString("You marked this as Check First.");
    } else {
        info.level = SafetyLevel::unknown;
        info.explanation = Bundle::localizedString("You marked this as Not Sure.");
    }
    info.headline = friendlyHeadline;
    return info;
}

std::optional<std::string> lastWriteFailure() {
    return store().lastWriteFailure();
}

void resetForTesting() {
    store().resetForTesting();
}

}  // namespace UserOverridesStore

}  // namespace vorlo

namespace vorlo {
namespace {
// Constructed at namespace scope, so the reset is registered without any caller having to ask for
// it.
const ProcessCaches::Registration forget("the user overrides",
                                         [] { UserOverridesStore::resetForTesting(); });
}  // namespace
}  // namespace vorlo
