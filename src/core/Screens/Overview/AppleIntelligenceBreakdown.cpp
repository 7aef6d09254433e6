/*
 * Turns one optional reading of the model sets into table text. lines() walks the catalogue, asks
 * size() for each set's value and appends total() as the only emphasized line, so the table keeps
 * the same rows whatever the reading holds.
 */
#include "core/Screens/Overview/AppleIntelligenceBreakdown.hpp"

#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string AppleIntelligenceBreakdown::size(const AppleIntelligenceModelSet& set) const {
    const std::string checking = Bundle::localizedString("Checking...");
    if (!reading || reading->sets.empty()) {
        return checking;
    }
    // Sets are matched by name. A set the reading doesn't list falls out of the loop and shows
    // "Checking...", not "None".
    for (const auto& entry : reading->sets) {
        if (entry.set.name != set.name) {
            continue;
        }
        if (!entry.isPresent()) {
            return Bundle::localizedString("None");
        }
        // A set that is present without a byte figure reads "Unknown", so a missing size isn't
        // mistaken for zero.
        return entry.latestBytes ? formatBytes(*entry.latestBytes)
                                 : Bundle::localizedString("Unknown");
    }
    return checking;
}

std::string AppleIntelligenceBreakdown::total() const {
    if (!reading) {
        return Bundle::localizedString("Checking...");
    }
    if (!reading->isAnythingPresent()) {
        return Bundle::localizedString("None");
    }
    const auto bytes = reading->latestBytes();
    return bytes ? formatBytes(*bytes) : Bundle::localizedString("Unknown");
}

std::vector<AppleIntelligenceBreakdown::Line> AppleIntelligenceBreakdown::lines() const {
    std::vector<Line> result;
    for (const auto& set : AppleIntelligenceCatalog::sets()) {
        result.push_back({set.title, size(set), false});
    }
    result.push_back({Bundle::localizedString("Total"), total(), true});
    return result;
}

}  // namespace vorlo
