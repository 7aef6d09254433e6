/*
 * Builds the texts of the removal confirmation. Only the size line and the accounts line depend on
 * the captured plan; the other texts are fixed or come from the catalogue, so they are static.
 * Nothing here asks the model store, which keeps the wording tied to the plan being confirmed.
 */
#include "core/Screens/Overview/OverviewAppleIntelligenceConfirmation.hpp"

#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string OverviewAppleIntelligenceConfirmation::title() {
    return Bundle::localizedString("Remove the Apple Intelligence models?");
}

std::string OverviewAppleIntelligenceConfirmation::sizeLine() const {
    // This tests for a missing figure, not for zero: a plan holding 0 bytes still quotes its size.
    if (!plan.bytes) {
        return Bundle::localizedString(
            "Apple doesn't say how much space these take. Glimbrook will show what you got back "
            "after removing them.");
    }
    return Bundle::localizedString("Apple says these take ") + formatBytes(*plan.bytes) +
           Bundle::localizedString(
               ". You'll likely get back less, because macOS already counts some of it as free "
               "space. Glimbrook will show what you actually got back.");
}

std::string OverviewAppleIntelligenceConfirmation::consequencesHeading() {
    return Bundle::localizedString("Until you download them again, these stop working:");
}

std::vector<std::string> OverviewAppleIntelligenceConfirmation::consequenceLines() {
    std::vector<std::string> lines;
    for (const auto& consequence : AppleIntelligenceCatalog::consequences()) {
        lines.push_back("\u2022 " + consequence);
    }
    return lines;
}

std::string OverviewAppleIntelligenceConfirmation::accountsLine() const {
    if (plan.otherAccounts.empty()) {
        return {};
    }
    std::string parts;
    for (const auto& account : plan.otherAccounts) {
        // A comma goes in once there is text before it. Account A that uses the models and account
        // B of unknown usage give "A (uses Apple Intelligence), B (can't tell)".
        if (!parts.empty()) {
            parts += ", ";
        }
        parts += account.name;
        // Any other usage leaves the name bare. The unknown case has its own note, so that an
        // account nobody could check isn't read as one that doesn't use the models.
        if (account.usage == AppleIntelligenceAccount::Usage::usesAppleIntelligence) {
            parts += Bundle::localizedString(" (uses Apple Intelligence)");
        } else if (account.usage == AppleIntelligenceAccount::Usage::unknown) {
            parts += Bundle::localizedString(" (can't tell)");
        }
    }
    return Bundle::localizedString("The models are shared by every account on this Mac: ") + parts +
           ".";
}

std::string OverviewAppleIntelligenceConfirmation::permanenceText() {
    return Bundle::localizedString(
        "The models don't go to the Trash. macOS deletes them permanently, and Download Again "
        "fetches them from Apple.");
}

std::string OverviewAppleIntelligenceConfirmation::profileText() {
    return Bundle::localizedString(
        "macOS will ask you to install a profile. It stops the models from downloading again. To "
        "get them back, click Download Again. The profile is listed in System Settings > General > "
        "Device Management.");
}

}  // namespace vorlo
