/*
 * Collects identifier-like names from two Library folders once, then answers lookups from the two
 * sets in memory without touching the disk again.
 */
#include "core/Apps/Leftovers/LibraryIdentifierClues.hpp"

#include "core/Apps/OrphanLeftoverScanPolicy.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

LibraryIdentifierClues LibraryIdentifierClues::gather(const std::string& home) {
    LibraryIdentifierClues clues;
    for (const std::string& name :
         directoryEntryNames(home + "/Library/Preferences").value_or(std::vector<std::string>{})) {
        if (PathText::endsWith(name, ".plist")) {
            // The 6 is the length of ".plist". The shape test comes after the cut, so
            // com.example.Tool.plist is stored as com.example.Tool.
            const std::string id = name.substr(0, name.size() - 6);
            if (looksLikeBundleID(id)) {
                clues.preferenceIDs.insert(id);
            }
        }
    }
    for (const std::string& name :
         directoryEntryNames(home + "/Library/Caches").value_or(std::vector<std::string>{})) {
        if (looksLikeBundleID(name)) {
            clues.cacheIDs.insert(name);
        }
    }
    return clues;
}

std::set<std::string> LibraryIdentifierClues::identifiers(const std::string& folderName) const {
    const std::string wanted = PathText::asciiLowercased(folderName);
    std::set<std::string> found;
    std::set<std::string> seen;
    for (const std::set<std::string>* ids : {&preferenceIDs, &cacheIDs}) {
        for (const std::string& id : *ids) {
            // The last piece between full stops, empty pieces dropped.
            const auto dot = id.find_last_not_of('.');
            // Trailing full stops go first, otherwise the last piece of "com.example.Tool." would
            // be empty instead of Tool. A name made of full stops alone becomes empty.
            const std::string trimmed = dot == std::string::npos ? "" : id.substr(0, dot + 1);
            const auto lastDot = trimmed.rfind('.');
            const std::string last =
                lastDot == std::string::npos ? trimmed : trimmed.substr(lastDot + 1);
            // The spelling met first wins, and preferenceIDs are walked before cacheIDs:
            // com.example.Tool there and com.example.tool in the caches give one result.
            // crossEvidenceOwner relies on this, as it refuses two.
            if (PathText::asciiLowercased(last) == wanted &&
                seen.insert(PathText::asciiLowercased(id)).second) {
                found.insert(id);
            }
        }
    }
    return found;
}

}  // namespace vorlo::OrphanLeftoverScanPolicy
