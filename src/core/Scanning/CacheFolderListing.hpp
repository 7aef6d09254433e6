#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The one way the cache scan lists a folder, so a test can make one folder fail
// to list (root reads folders that chmod 000 closes to everyone else).
namespace vorlo::CacheFolderListing {

struct Entry {
    std::string path;  // the folder's path, "/" and the name
    std::string name;
    // The item's own type: a symbolic link is not a folder, and neither is an
    // entry whose type cannot be read.
    bool isDirectory = false;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The children of a folder, sorted by name, hidden ones (names beginning with
// ".") only when asked for. Nothing when the folder cannot be opened; a listing
// that fails part-way gives what was read before the failure.
std::optional<std::vector<Entry>> list(const std::string& folder, bool includeHidden = false);

using Lister =
    std::function<std::optional<std::vector<Entry>>(const std::string& folder, bool includeHidden)>;
// Replaces the listing for every caller; an empty function restores the real one.
void setListerForTesting(Lister lister);
// The real listing, for a replacement that fails only some folders.
std::optional<std::vector<Entry>> listFromDisk(const std::string& folder, bool includeHidden);

}  // namespace vorlo::CacheFolderListing
