/*
 * Converts folder states to their names and back, with rawValue as the single source of the names.
 */
#include "core/AppleIntelligence/AppleIntelligenceFolderState.hpp"

namespace vorlo {

std::string rawValue(AppleIntelligenceFolderState state) {
    switch (state) {
        case AppleIntelligenceFolderState::missing:
            return "missing";
        case AppleIntelligenceFolderState::empty:
            return "empty";
        case AppleIntelligenceFolderState::holdsFiles:
            return "holdsFiles";
        case AppleIntelligenceFolderState::unknown:
            break;
    }
    // Also reached by a value outside the listed cases.
    return "unknown";
}

std::optional<AppleIntelligenceFolderState> appleIntelligenceFolderState(std::string_view raw) {
    // Comparing against rawValue keeps both directions in step, but a new case must be added to
    // this list to be parsed.
    for (auto state :
         {AppleIntelligenceFolderState::missing, AppleIntelligenceFolderState::empty,
          AppleIntelligenceFolderState::holdsFiles, AppleIntelligenceFolderState::unknown}) {
        if (rawValue(state) == raw) {
            return state;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo
