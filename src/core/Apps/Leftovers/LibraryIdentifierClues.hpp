#pragma once

#include <set>
#include <string>

namespace vorlo::OrphanLeftoverScanPolicy {

// The bundle identifiers that name files in ~/Library/Preferences and entries
// of ~/Library/Caches, as spelled on disk: clues to who owned a folder named
// like a product.
struct LibraryIdentifierClues {
    // "<identifier>.plist" in Preferences.
    std::set<std::string> preferenceIDs;
    std::set<std::string> cacheIDs;

    // Read once per scan; a folder that cannot be listed gives no clues.
    static LibraryIdentifierClues gather(const std::string& home);
    // The identifiers whose last piece equals the folder name, ignoring case;
    // identifiers that differ only in case count once.
    std::set<std::string> identifiers(const std::string& folderName) const;
};

}  // namespace vorlo::OrphanLeftoverScanPolicy
