/*
 * Answers from the thread's open memo when that holds the folder, and otherwise reads the folder
 * and sorts its names.
 */
#include "core/Utilities/DirectoryListing.hpp"

#include <algorithm>

#include "core/Utilities/DirectoryListingMemo.hpp"
#include "platform/FileSystem/DirectoryStream.hpp"

namespace vorlo {

std::optional<std::vector<std::string>> directoryEntryNames(const std::string& folder) {
    if (const auto* known = DirectoryListingMemo::find(folder)) {
        return *known;
    }
    DirectoryStream stream(folder);
    std::vector<std::string> names;
    while (const auto entry = stream.next()) {
        names.emplace_back(entry->name);
    }
    // An error ends the loop too, so a partial list is dropped here.
    if (stream.failed()) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vorlo
