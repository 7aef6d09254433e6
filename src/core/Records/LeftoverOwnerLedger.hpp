#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

// Which app owned which support folders of the home folder, remembered while
// the app is installed so that its folders can still be attributed to it once
// it is gone. Stored as "leftover-owners.json" in the data folder.
struct LeftoverOwnerLedger {
    struct Entry {
        // As first recorded; matching ignores letter case.
        std::string bundleID;
        std::string displayName;
        // "~/" + the path below home; never empty in a stored entry.
        std::vector<std::string> folders;
        std::chrono::system_clock::time_point lastSeen;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    int version = 1;
    // One per app, in the order apps were first recorded.
    std::vector<Entry> entries;

    friend bool operator==(const LeftoverOwnerLedger&, const LeftoverOwnerLedger&) = default;

    // Remembers an app's folders: updates the entry of the same bundle
    // identifier (any letter case) or appends a new one. Empty folder texts are
    // dropped; nothing changes without a bundle identifier or a folder.
    void record(const std::string& bundleID, const std::string& displayName,
                const std::vector<std::string>& folders,
                std::chrono::system_clock::time_point seenAt);

    // The entries that list the folder (exact text), most recently seen first.
    std::vector<Entry> owners(const std::string& folder) const;

    // Keeps only the folders that still exist and drops entries left without
    // one. Returns whether anything was removed.
    bool prune(const std::function<bool(const std::string&)>& folderExists);

    // "~/" + the path below home of a folder inside home; nothing for home
    // itself or a path outside it. Both paths are standardized first.
    static std::optional<std::string> relativePath(std::string_view path, std::string_view home);
    // The path under home of a "~/..." text; nothing for anything else.
    static std::optional<std::string> url(std::string_view relativePath, std::string_view home);

    // The file's JSON: pretty-printed, sorted keys, slashes not escaped.
    std::string encode() const;
    // Nothing when a key is missing or mistyped or a date does not read. The
    // version is returned as read; callers treat a version other than 1 as an
    // empty ledger.
    static std::optional<LeftoverOwnerLedger> decode(std::string_view text);
    // One entry object; nothing when a key is missing or mistyped or the date
    // does not read.
    static std::optional<Entry> decodeEntry(const nlohmann::json& item);
};

}  // namespace vorlo
