/*
 * Keeps a per-thread chain of open memos, of which the innermost answers questions about folders
 * listed earlier. Opening a memo makes it current and ending it restores the one before, so memos
 * must end in reverse order, on the thread that opened them. `mayHold` can rule a name out and
 * `surelyHolds` can confirm one; `leadsToItem` tries both before it asks the file system.
 */
#include "core/Utilities/DirectoryListingMemo.hpp"

#include <algorithm>

#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

namespace {

thread_local const DirectoryListingMemo* currentMemo = nullptr;

}  // namespace

// Keeps a reference to `listings`, not a copy, so the map must outlive the memo.
DirectoryListingMemo::DirectoryListingMemo(const Listings& listings)
    : listings_(listings), outer_(currentMemo) {
    currentMemo = this;
}

DirectoryListingMemo::~DirectoryListingMemo() {
    currentMemo = outer_;
}

const std::vector<std::string>* DirectoryListingMemo::find(const std::string& folder) {
    if (currentMemo == nullptr) {
        return nullptr;
    }
    // Only the innermost memo is asked: a folder it lacks is not looked for in `outer_`.
    const auto found = currentMemo->listings_.find(folder);
    return found == currentMemo->listings_.end() ? nullptr : &found->second->names;
}

bool DirectoryListingMemo::mayHold(const std::string& folder, std::string_view relative) {
    const std::vector<std::string>* names = find(folder);
    if (names == nullptr) {
        return true;
    }
    const std::string first = PathText::asciiLowercased(relative.substr(0, relative.find('/')));
    // A listing holds no "." or "..".
    if (first == "." || first == "..") {
        return true;
    }
    return std::any_of(names->begin(), names->end(), [&](const std::string& name) {
        return name.size() == first.size() && PathText::asciiLowercased(name) == first;
    });
}

bool DirectoryListingMemo::surelyHolds(const std::string& folder, std::string_view name) {
    if (currentMemo == nullptr) {
        return false;
    }
    const auto found = currentMemo->listings_.find(folder);
    if (found == currentMemo->listings_.end()) {
        return false;
    }
    const Listing& listing = *found->second;
    // The binary search relies on the names being sorted by plain string comparison.
    const auto named = std::lower_bound(listing.names.begin(), listing.names.end(), name);
    if (named == listing.names.end() || *named != name) {
        return false;
    }
    const auto index = static_cast<std::size_t>(named - listing.names.begin());
    // With an empty `plain` this is false for every name, which leaves the answer to the slower
    // checks.
    return index < listing.plain.size() && listing.plain[index];
}

bool DirectoryListingMemo::leadsToItem(const std::string& folder, const std::string& relative) {
    if (surelyHolds(folder, relative)) {
        return true;
    }
    return mayHold(folder, relative) && targetExists(folder + "/" + relative);
}

}  // namespace vorlo
