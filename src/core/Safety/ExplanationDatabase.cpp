/*
 * Loads the bundled catalogue on first use into several hash tables and answers folder lookups
 * from them. Loading tries the array form of the file, then the object form, and afterwards
 * derives the tables for lower-cased keys and bundle identifiers from the finished records. The
 * result is published through an atomic pointer and not changed again, so readers need no lock.
 * Lookups by folder name ignore ASCII case and try key, alias and bundle identifier in turn, while
 * lookups by key need the exact spelling.
 */
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Utilities/PathText.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

namespace {

using PathText::asciiLowercased;

constexpr const char* kTable = "Explanations";

// A missing member and a JSON null both give nothing. A member of another type throws, which makes
// the decoder of the whole form give up.
std::optional<std::vector<std::string>> optionalStrings(const nlohmann::json& json,
                                                        const char* name) {
    auto found = json.find(name);
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    return found->get<std::vector<std::string>>();
}

std::optional<std::string> optionalString(const nlohmann::json& json, const char* name) {
    auto found = json.find(name);
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// One entry of the array form: a record with its key and aliases.
struct BundledArrayEntry {
    std::string key;
    BundledExplanationRecord record;
    std::vector<std::string> aliases;
};

// The record is read from the same JSON object as the key and aliases; its own decoding does not
// look at those two members.
BundledArrayEntry decodeArrayEntry(const nlohmann::json& json) {
    BundledArrayEntry entry;
    entry.key = json.at("key").get<std::string>();
    entry.record = json.get<BundledExplanationRecord>();
    entry.aliases = optionalStrings(json, "aliases").value_or(std::vector<std::string>{});
    return entry;
}

struct Index {
    // Keys in the order they first appear in the file, so that where two
    // definitions claim the same lower-cased key or bundle identifier, the
    // later one in the file wins.
    std::vector<std::string> keyOrder;
    std::unordered_map<std::string, BundledExplanationRecord> records;
    std::unordered_map<std::string, std::string> keyByLowercasedKey;
    // The alias and bundle identifier tables hold copies of the records, so a hit needs no second
    // lookup by key. If two entries list the same alias, the later one takes it.
    std::unordered_map<std::string, BundledExplanationRecord> recordByAlias;
    std::unordered_map<std::string, std::string> keyByAlias;
    std::unordered_map<std::string, BundledExplanationRecord> recordByBundleID;
    std::unordered_map<std::string, std::string> keyByBundleID;
    std::unordered_map<std::string, std::vector<std::string>> bundleIDsByKey;

    void store(const std::string& key, BundledExplanationRecord record) {
        // A repeated key replaces the record but keeps its first place in the order. The sequence
        // "Foo", "foo", "Foo" gives the order "Foo", "foo", so "foo" owns the lower-cased key.
        if (records.find(key) == records.end()) {
            keyOrder.push_back(key);
        }
        records[key] = std::move(record);
    }
};

bool decodeArrayForm(const nlohmann::json& json, Index& index) {
    if (!json.is_array()) {
        return false;
    }
    // Everything is decoded into a local list before the index is touched. A bad element therefore
    // leaves the index empty for the next attempt instead of half filled.
    std::vector<BundledArrayEntry> entries;
    try {
        for (const auto& element : json) {
            entries.push_back(decodeArrayEntry(element));
        }
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    for (auto& entry : entries) {
        if (entry.record.bundleIds && !entry.record.bundleIds->empty()) {
            index.bundleIDsByKey[entry.key] = *entry.record.bundleIds;
        }
        // The aliases take their copies here because the record is moved into the index right
        // after this loop.
        for (const auto& alias : entry.aliases) {
            auto lowered = asciiLowercased(alias);
            index.recordByAlias[lowered] = entry.record;
            index.keyByAlias[lowered] = entry.key;
        }
        index.store(entry.key, std::move(entry.record));
    }
    return true;
}

bool decodeObjectForm(const nlohmann::json& json, Index& index) {
    if (!json.is_object()) {
        return false;
    }
    std::vector<std::pair<std::string, BundledExplanationRecord>> entries;
    try {
        // nlohmann::json holds object members sorted by name, so the key order of this form is
        // byte order. "Foo" comes before "foo", and "foo" then wins their shared lower-cased key.
        for (const auto& [key, value] : json.items()) {
            entries.emplace_back(key, value.get<BundledExplanationRecord>());
        }
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    for (auto& [key, record] : entries) {
        index.store(key, std::move(record));
    }
    return true;
}

Index loadIndex() {
    Index index;
    auto path = Bundle::resourcePath("explanations", "json");
    if (!path) {
        return index;
    }
    auto data = AtomicFile::read(*path);
    if (!data) {
        return index;
    }
    const auto json = BoundedJSON::parse(*data);
    // Each decoder checks the top-level type first, so at most one of them fills the index. One
    // entry that cannot be decoded empties the whole catalogue, and every lookup then finds
    // nothing.
    if (!json || (!decodeArrayForm(*json, index) && !decodeObjectForm(*json, index))) {
        return Index{};
    }
    // This pass runs after all records are stored, so it sees the final record of a repeated key.
    // Later keys overwrite earlier ones: with "Foo" and then "FOO", a lookup of "foo" leads to
    // "FOO".
    for (const auto& key : index.keyOrder) {
        const auto& record = index.records.at(key);
        index.keyByLowercasedKey[asciiLowercased(key)] = key;
        for (const auto& bundleID : record.bundleIds.value_or(std::vector<std::string>{})) {
            auto lowered = asciiLowercased(bundleID);
            index.recordByBundleID[lowered] = record;
            index.keyByBundleID[lowered] = key;
        }
    }
    return index;
}

struct DatabaseState {
    Index index;
    std::string unsureExplanation;
};

// Built once on first use and immutable afterwards, so lookups read it without
// a lock. Every state ever built stays alive, so a reference handed out before
// a test's reset never dangles.
std::mutex stateMutex;
std::atomic<const DatabaseState*> currentState{nullptr};
std::vector<std::unique_ptr<DatabaseState>> builtStates;

// The usual path is a single acquire load, which pairs with the release store below: a thread that
// sees the pointer also sees the finished tables behind it.
const DatabaseState& state() {
    if (const DatabaseState* loaded = currentState.load(std::memory_order_acquire)) {
        return *loaded;
    }
    std::lock_guard guard(stateMutex);
    // Another thread may have built the state while this one waited for the mutex, so the pointer
    // is tested again before the file is read.
    if (const DatabaseState* loaded = currentState.load(std::memory_order_acquire)) {
        return *loaded;
    }
    auto built = std::make_unique<DatabaseState>();
    built->index = loadIndex();
    built->unsureExplanation =
        Bundle::localizedString("We are not sure what this is. We recommend leaving it alone.");
    // The pointer is taken before ownership moves into the vector. Growth of the vector moves the
    // owning pointers but not the states, so this address stays valid.
    const DatabaseState* result = built.get();
    builtStates.push_back(std::move(built));
    // Publishing comes last, because from here on other threads read the state without the mutex.
    currentState.store(result, std::memory_order_release);
    return *result;
}

const Index& index() {
    return state().index;
}

// Returns a pointer into the map, or null when the key is missing, so callers copy a record only
// when they return it. The pointer stays good because a published state is neither changed nor
// freed.
template <typename Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

SafetyLevel BundledExplanationRecord::safetyLevel() const {
    auto lowered = asciiLowercased(tag);
    if (lowered == "safe") {
        return SafetyLevel::safe;
    }
    if (lowered == "medium") {
        return SafetyLevel::medium;
    }
    return SafetyLevel::unknown;
}

std::optional<CacheKind> BundledExplanationRecord::cacheKind() const {
    return kind ? cacheKindFromRawValue(*kind) : std::nullopt;
}

// Absent optional members are left out rather than written as null; decoding turns them back into
// absent ones, so a record survives the round trip.
void to_json(nlohmann::json& json, const BundledExplanationRecord& record) {
    json = nlohmann::json::object();
    json["display_name"] = record.displayName;
    json["tag"] = record.tag;
    json["explanation"] = record.explanation;
    if (record.bundleIds) {
        json["bundle_ids"] = *record.bundleIds;
    }
    if (record.kind) {
        json["kind"] = *record.kind;
    }
}

void from_json(const nlohmann::json& json, BundledExplanationRecord& record) {
    record.displayName = json.at("display_name").get<std::string>();
    record.tag = json.at("tag").get<std::string>();
    record.explanation = json.at("explanation").get<std::string>();
    record.bundleIds = optionalStrings(json, "bundle_ids");
    record.kind = optionalString(json, "kind");
}

namespace ExplanationDatabase {

// The result has the spelling of the file, so it can be passed to the lookups that need an exact
// key.
std::optional<std::string> definitionKey(const std::string& folderName) {
    const Index& idx = index();
    auto lowered = asciiLowercased(folderName);
    // The order matters when a name is in several tables: a name that is one entry's key and
    // another's alias belongs to the entry with the key.
    for (const auto* map : {&idx.keyByLowercasedKey, &idx.keyByAlias, &idx.keyByBundleID}) {
        if (const auto* key = find(*map, lowered)) {
            return *key;
        }
    }
    return std::nullopt;
}

std::optional<BundledExplanationRecord> matchBundledDatabase(const std::string& folderName) {
    const Index& idx = index();
    auto lowered = asciiLowercased(folderName);
    // Two steps are needed because the first table gives only the original spelling, which is the
    // key of the record table.
    if (const auto* key = find(idx.keyByLowercasedKey, lowered)) {
        if (const auto* found = find(idx.records, *key)) {
            return *found;
        }
    }
    if (const auto* found = find(idx.recordByAlias, lowered)) {
        return *found;
    }
    if (const auto* found = find(idx.recordByBundleID, lowered)) {
        return *found;
    }
    return std::nullopt;
}

std::optional<BundledExplanationRecord> record(const std::string& key) {
    if (const auto* found = find(index().records, key)) {
        return *found;
    }
    return std::nullopt;
}

std::optional<CacheKind> kind(const std::string& key) {
    const auto* found = find(index().records, key);
    return found ? found->cacheKind() : std::nullopt;
}

std::vector<std::string> allBundleIDs(const std::string& key) {
    const auto* found = find(index().bundleIDsByKey, key);
    return found ? *found : std::vector<std::string>{};
}

// The level comes from the tag alone. A record tagged "danger" gets the level `unknown` but keeps
// its own headline and explanation, unlike a folder the catalogue does not know.
SafetyInfo safetyInfo(const BundledExplanationRecord& record,
                      const std::optional<std::string>& reinstallCommand,
                      const std::optional<std::string>& bundleResources) {
    SafetyInfo info;
    info.level = record.safetyLevel();
    info.headline =
        Bundle::localizedString(record.displayName, record.displayName, kTable, bundleResources);
    info.explanation =
        Bundle::localizedString(record.explanation, record.explanation, kTable, bundleResources);
    info.reinstallCommand = reinstallCommand;
    return info;
}

SafetyInfo safetyInfoForUnknownBundledLookup(const std::string& friendlyFallback) {
    SafetyInfo info;
    info.level = SafetyLevel::unknown;
    info.headline = friendlyFallback;
    info.explanation = unsureExplanation();
    return info;
}

const std::string& unsureExplanation() {
    return state().unsureExplanation;
}

void resetForTesting() {
    // The mutex keeps a reset from falling into the middle of a build: it takes effect before the
    // build starts or after its result is published.
    std::lock_guard guard(stateMutex);
    currentState.store(nullptr, std::memory_order_release);
}

}  // namespace ExplanationDatabase

}  // namespace vorlo

namespace vorlo {
namespace {
const ProcessCaches::Registration forgetExplanations("the explanation database", [] {
    ExplanationDatabase::resetForTesting();
});
}  // namespace
}  // namespace vorlo
