#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Caches/BrowserCacheEntry.hpp"

// The Browser Caches tab's finder and cleaner: lists the installed web browsers
// with their cache folders and moves chosen browsers' cache folders to the
// Trash. It does not go through the deleter or the deletion policy: a folder is
// moved only when the same fixed derivation rules give it again at cleaning
// time, inside the home folder, with no symbolic link on the way.
namespace vorlo::BrowserCacheCleaner {

// The known browsers' bundle identifiers.
const std::set<std::string>& browserIDs();
// Bundle identifier -> Chromium user-data folder below "Library/Application Support".
const std::map<std::string, std::string>& chromiumRoots();
// Bundle identifier -> Gecko cache folder below "Library/Caches".
const std::map<std::string, std::string>& geckoCacheRoots();
// The last path components a cache folder of a Chromium user-data folder must have.
const std::set<std::string>& chromiumCacheFolderNames();

// "^[A-Za-z0-9][A-Za-z0-9.-]*$": only such identifiers ever become a path
// component (so "", ".", ".." and anything with "/" never do).
bool isAcceptedBundleID(const std::string& bundleID);

// The installed browsers (known identifiers, plus any app that opens https and
// declares both "http" and "https"), one entry per identifier, sorted by name as
// the Finder sorts. Reads the workspace and the disk on the calling thread.
std::vector<BrowserCacheEntry> installedBrowsers();

// The cache folders of one browser below `home`, in derivation order: real
// folders only, inside the link-resolved home folder, with no link in the path.
std::vector<std::string> folders(const std::string& bundleID, const std::string& home);

struct CleanResult {
    int moved = 0;
    int failed = 0;
    // Bytes of the moved folders; nothing once a moved folder could not be measured.
    std::optional<std::int64_t> bytes = 0;

    friend bool operator==(const CleanResult&, const CleanResult&) = default;
};

// Moves an item to the user's Trash; true when it was moved.
using MoveToTrash = std::function<bool(const std::string& path)>;

// Derives every entry's folders again and moves those still derived to the
// user's Trash, one after another, each folder once across all entries.
// Blocking: run it off the main actor. Ignores cancellation (a half-moved
// browser is worse than a finished one).
CleanResult clean(const std::vector<BrowserCacheEntry>& entries);
// The same with another way to the Trash (tests).
CleanResult clean(const std::vector<BrowserCacheEntry>& entries, const MoveToTrash& moveToTrash);

}  // namespace vorlo::BrowserCacheCleaner
