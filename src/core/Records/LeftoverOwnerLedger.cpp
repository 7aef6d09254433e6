/*
 * Merges sightings of apps into a list of entries, looks owners up by folder, and turns the list
 * into JSON text and back. Folders are compared as exact text, so record() and owners() need the
 * spelling that relativePath() produces; url() leads back from it to a path that can be tested on
 * disk. The struct has no lock of its own, so whoever shares one must serialize access. decode()
 * accepts a text as a whole or not at all, while decodeEntry() can be called alone by a reader
 * that wants to keep the entries that still decode.
 */
#include "core/Records/LeftoverOwnerLedger.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

void LeftoverOwnerLedger::record(const std::string& bundleID, const std::string& displayName,
                                 const std::vector<std::string>& folders,
                                 std::chrono::system_clock::time_point seenAt) {
    // Filtered before the entry is looked up, so a call with nothing but empty texts cannot touch
    // the name or date of an existing entry.
    std::vector<std::string> given;
    for (const std::string& folder : folders) {
        if (!folder.empty()) {
            given.push_back(folder);
        }
    }
    if (bundleID.empty() || given.empty()) {
        return;
    }
    // Only the comparison is lowercased. After "com.Foo.App", a record for "com.foo.app" updates
    // that entry, and the first spelling stays stored.
    const std::string key = PathText::asciiLowercased(bundleID);
    auto existing = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        return PathText::asciiLowercased(entry.bundleID) == key;
    });
    if (existing == entries.end()) {
        entries.push_back({bundleID, displayName, std::move(given), seenAt});
        return;
    }
    existing->displayName = displayName;
    existing->lastSeen = seenAt;
    // Folders accumulate: an entry with A and B that is given B and C ends with A, B and C.
    // Folders leave an entry through prune(), not by being absent from a later sighting.
    for (std::string& folder : given) {
        if (std::find(existing->folders.begin(), existing->folders.end(), folder) ==
            existing->folders.end()) {
            existing->folders.push_back(std::move(folder));
        }
    }
}

std::vector<LeftoverOwnerLedger::Entry> LeftoverOwnerLedger::owners(
    const std::string& folder) const {
    std::vector<Entry> found;
    for (const Entry& entry : entries) {
        if (std::find(entry.folders.begin(), entry.folders.end(), folder) != entry.folders.end()) {
            found.push_back(entry);
        }
    }
    // Stable, so entries seen at the same moment keep the order they have in the ledger.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.lastSeen > b.lastSeen; });
    return found;
}

bool LeftoverOwnerLedger::prune(const std::function<bool(const std::string&)>& folderExists) {
    bool changed = false;
    for (Entry& entry : entries) {
        // remove_if only moves the kept folders to the front, in their old order; the erase below
        // cuts off the rest. Comparing with end() tells whether any folder was gone.
        auto gone =
            std::remove_if(entry.folders.begin(), entry.folders.end(),
                           [&](const std::string& folder) { return !folderExists(folder); });
        if (gone != entry.folders.end()) {
            entry.folders.erase(gone, entry.folders.end());
            changed = true;
        }
    }
    // This runs after the folders are pruned, to catch the entries that just lost their last one.
    // An entry that came in with an empty list, which decodeEntry() lets through, goes too and
    // counts as a change.
    auto empty = std::remove_if(entries.begin(), entries.end(),
                                [](const Entry& entry) { return entry.folders.empty(); });
    if (empty != entries.end()) {
        entries.erase(empty, entries.end());
        changed = true;
    }
    return changed;
}

std::optional<std::string> LeftoverOwnerLedger::relativePath(std::string_view path,
                                                             std::string_view home) {
    const std::string p = PathContainment::standardized(path);
    const std::string h = PathContainment::standardized(home);
    // The closing slash keeps a sibling from passing as a child: with home "/Users/me",
    // "/Users/meg/Docs" does not start with "/Users/me/". "/Users/me/Library/Foo" does, and
    // appending from index 9, the length of home, gives "~/Library/Foo".
    const std::string prefix = !h.empty() && h.back() == '/' ? h : h + "/";
    if (p == h || p.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::string relative(1, '~');
    relative.append(p, h.size());
    return relative;
}

std::optional<std::string> LeftoverOwnerLedger::url(std::string_view relativePath,
                                                    std::string_view home) {
    // A bare "~/" is refused as well, since it would name home itself. "~/Library/Foo" under
    // "/Users/me" gives "/Users/me/Library/Foo", with or without a closing slash on home.
    if (relativePath.size() <= 2 || relativePath.substr(0, 2) != "~/") {
        return std::nullopt;
    }
    std::string base(home);
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    return base + std::string(relativePath.substr(2));
}

std::string LeftoverOwnerLedger::encode() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& entry : entries) {
        list.push_back({{"bundleID", entry.bundleID},
                        {"displayName", entry.displayName},
                        {"folders", entry.folders},
                        {"lastSeen", ISO8601Date::format(entry.lastSeen)}});
    }
    nlohmann::json file = {{"version", version}, {"entries", std::move(list)}};
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw on such a name or path.
    return file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<LeftoverOwnerLedger> LeftoverOwnerLedger::decode(std::string_view text) {
    // Text that does not parse becomes a null value, which the object check then rejects.
    nlohmann::json file = BoundedJSON::parse(text).value_or(nlohmann::json());
    if (!file.is_object()) {
        return std::nullopt;
    }
    try {
        LeftoverOwnerLedger ledger;
        const nlohmann::json& version = file.at("version");
        if (!version.is_number_integer()) {
            return std::nullopt;
        }
        ledger.version = version.get<int>();
        const nlohmann::json& list = file.at("entries");
        if (!list.is_array()) {
            return std::nullopt;
        }
        for (const nlohmann::json& item : list) {
            auto entry = decodeEntry(item);
            if (!entry) {
                return std::nullopt;
            }
            ledger.entries.push_back(std::move(*entry));
        }
        return ledger;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// at() throws for a missing key or an item that is not an object, and the catch turns that into an
// empty result. The types are checked before any get().
std::optional<LeftoverOwnerLedger::Entry> LeftoverOwnerLedger::decodeEntry(
    const nlohmann::json& item) {
    try {
        Entry entry;
        const nlohmann::json& bundleID = item.at("bundleID");
        const nlohmann::json& displayName = item.at("displayName");
        const nlohmann::json& folders = item.at("folders");
        if (!bundleID.is_string() || !displayName.is_string() || !folders.is_array()) {
            return std::nullopt;
        }
        entry.bundleID = bundleID.get<std::string>();
        entry.displayName = displayName.get<std::string>();
        for (const nlohmann::json& folder : folders) {
            if (!folder.is_string()) {
                return std::nullopt;
            }
            entry.folders.push_back(folder.get<std::string>());
        }
        entry.lastSeen = ISO8601Date::fromJSON(item.at("lastSeen"));
        return entry;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace vorlo
