/*
 * Keeps the texts, confidence and sort rank of each match reason in one constant table, which the
 * four public functions read through reasonRow. The texts are stored untranslated and looked up on
 * each call.
 */
#include "core/Apps/Leftovers/MatchReason.hpp"

#include <array>
#include <cstddef>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

// The rank is separate from the row's position: the name match stands fourth in the table but has
// rank 6, so it sorts last.
struct ReasonRow {
    const char* sectionTitle;
    const char* rowNote;
    bool highConfidence;
    int rank;
};

// In declaration order of the cases.
constexpr std::array<ReasonRow, 7> reasonRows = {{
    {"Applications", "The application itself", true, 0},
    {"Matched by bundle identifier", "Matched by bundle identifier", true, 1},
    {"Matched by app group", "Matched by app group", true, 2},
    {"Matched by name, check each one belongs to the app",
     "Matched by name, check this belongs to the app", false, 6},
    {"Seen in use while the app was installed", "Seen in use by this app while it was installed",
     false, 3},
    {"Named like a Preferences or Caches identifier",
     "Named like this app's Preferences or Caches identifier", false, 5},
    {"Hidden folders the app is known to keep", "A hidden folder this app is known to keep", false,
     4},
}};

// The enum value is the array index, so a case added or moved in MatchReason needs the same change
// in the table. A row left out of the declared count would be filled with null texts.
const ReasonRow& reasonRow(MatchReason reason) {
    return reasonRows[static_cast<std::size_t>(reason)];
}

}  // namespace

std::string leftoverSectionTitle(MatchReason reason) {
    return Bundle::localizedString(reasonRow(reason).sectionTitle);
}

std::string rowNote(MatchReason reason) {
    return Bundle::localizedString(reasonRow(reason).rowNote);
}

bool isHighConfidence(MatchReason reason) {
    return reasonRow(reason).highConfidence;
}

int leftoverSectionRank(MatchReason reason) {
    return reasonRow(reason).rank;
}

}  // namespace vorlo
