/*
 * Derives the names shown for a folder from its path, with displayName shortening what name
 * returns.
 */
#include "core/StorageOverview/EverythingElseFolder.hpp"

#include <set>

#include "core/Utilities/PathText.hpp"

namespace vorlo {

std::string EverythingElseFolder::name() const {
    const std::string last = PathText::lastComponentIgnoringTrailingSlashes(path);
    static const std::set<std::string> libraries = {"photoslibrary", "imovielibrary", "tvlibrary",
                                                    "musiclibrary", "theater"};
    // The extension is lowercased before the lookup, so the set must hold lowercase entries.
    if (libraries.count(PathText::asciiLowercased(PathText::pathExtension(last))) != 0) {
        return PathText::deletingExtension(last);
    }
    return last;
}

std::string EverythingElseFolder::displayName() const {
    const std::string full = name();
    const auto dot = full.find('.');
    // The first dot must be at index 10 with text after it; "ABCDE12345." stays whole, as cutting
    // it would leave an empty name.
    if (dot != 10 || full.size() <= 11) {
        return full;
    }
    for (std::size_t i = 0; i < 10; ++i) {
        const char c = full[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return full;
        }
    }
    return full.substr(11);
}

}  // namespace vorlo
