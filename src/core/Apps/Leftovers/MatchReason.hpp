#pragma once

#include <string>

namespace vorlo {

// Why an item is taken to belong to an app.
enum class MatchReason {
    appBundle,
    bundleID,
    groupID,
    appName,
    ownerLedger,
    libraryCrossEvidence,
    dotFolderCatalog,
};

// The heading of the reason's group in the list of leftovers, translated.
std::string leftoverSectionTitle(MatchReason reason);
// The evidence note under an orphan row, translated.
std::string rowNote(MatchReason reason);
// The app itself, its identifier or its app group.
bool isHighConfidence(MatchReason reason);
// Ascending: app bundle, identifier, app group, owner ledger, dot-folder
// catalogue, cross evidence, name.
int leftoverSectionRank(MatchReason reason);

}  // namespace vorlo
