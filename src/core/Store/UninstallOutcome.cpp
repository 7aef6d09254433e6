/*
 * Turns the results of an app removal into localized sentences and failure rows. The functions
 * keep no state and work only from their arguments, so they can be called in any order. The
 * message functions pick a sentence by the number of apps, by the fallback reason or by whether
 * the app reached the Trash. The other two translate a deletion report or a shared leftover into
 * the reason or row to display.
 */
#include "core/Store/UninstallOutcome.hpp"

#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::UninstallOutcome {

// One app gets a sentence with its name; any other count gets the plural one. Two apps named Mail
// and Notes are joined as "Mail, Notes". An empty list would produce the plural sentence with no
// names, so callers should pass at least one app.
std::string stillOpenMessage(const std::vector<InstalledApp>& apps) {
    if (apps.size() == 1) {
        return Bundle::localizedFormat(
            "%@ is still open, so it was left installed. Quit it and try again.",
            {apps.front().name});
    }
    std::string names;
    for (const auto& app : apps) {
        names += (names.empty() ? "" : ", ") + app.name;
    }
    return Bundle::localizedFormat(
        "These apps are still open, so they were left installed: %@. Quit them and try again.",
        {names});
}

// Each reason has two sentences, one for an app that went to the Trash and one for an app that did
// not. The reason's message is read only for `refused`; for the other kinds it may stay empty.
std::string homebrewFallbackNote(const std::string& name, const HomebrewFallbackReason& reason,
                                 bool movedToTrash) {
    using Kind = HomebrewFallbackReason::Kind;
    switch (reason.kind) {
        case Kind::notListed:
            return movedToTrash ? Bundle::localizedFormat(
                                      "Homebrew no longer lists %@, so Glimbrook moved it to the "
                                      "Trash instead.",
                                      {name})
                                : Bundle::localizedFormat("Homebrew no longer lists %@.", {name});
        case Kind::stillPresent:
            return movedToTrash ? Bundle::localizedFormat(
                                      "Homebrew finished but %@ was still there, so Glimbrook "
                                      "moved it to the Trash instead.",
                                      {name})
                                : Bundle::localizedFormat(
                                      "Homebrew finished but %@ was still there.", {name});
        case Kind::managerMissing:
            return movedToTrash ? Bundle::localizedFormat(
                                      "Glimbrook couldn't find Homebrew, so it moved %@ to the "
                                      "Trash instead.",
                                      {name})
                                : Bundle::localizedFormat(
                                      "Glimbrook couldn't find Homebrew to remove %@.", {name});
        case Kind::refused:
            return movedToTrash
                       ? Bundle::localizedFormat(
                             "Homebrew couldn't remove %@, so Glimbrook moved it to the "
                             "Trash instead. Homebrew said: %@",
                             {name, reason.message})
                       : Bundle::localizedFormat("Homebrew couldn't remove %@. Homebrew said: %@",
                                                 {name, reason.message});
    }
    // Reached only if the kind holds a value outside the enumerators; each named kind returns
    // above. A new kind needs its own case, or its note will be empty.
    return {};
}

// The values fill the placeholders in order, name first and Homebrew's message second.
std::string homebrewProblemNote(const std::string& name, const std::string& message) {
    return Bundle::localizedFormat("Homebrew removed %@ but reported a problem: %@",
                                   {name, message});
}

// The given bundle path must already be standardized, because only the report's paths are
// standardized before comparing. Skipped items are searched before failed ones, so a bundle found
// in both is reported as skipped for safety.
CleanFailureReason heldAppReason(const std::string& bundlePath,
                                 const std::optional<DeletionReport>& report) {
    if (!report) {
        return CleanFailureReason::unknown;
    }
    for (const auto& skipped : report->skippedItems) {
        if (PathContainment::standardized(skipped.path) == bundlePath) {
            return CleanFailureReason::safetySkipped;
        }
    }
    for (const auto& failed : report->failedItems) {
        if (PathContainment::standardized(failed.path) == bundlePath) {
            return failed.reason == CleanFailureReason::needsFullDiskAccess
                       ? CleanFailureReason::unknown
                       : failed.reason;
        }
    }
    // A report that never mentions the bundle gives the same answer as no report at all.
    return CleanFailureReason::unknown;
}

// The row is titled after the app that keeps the leftover, not the one being removed. It gets a
// new random id on each call, so two rows made for the same path are still distinct.
CleanFailureItem keptSharedFailure(const UninstallItem& item, const InstalledApp& otherApp) {
    return CleanFailureItem(
        UUID::random(), item.path, otherApp.name + " " + displayName(item.category),
        CleanFailureReason::keptForOtherApp, item.sizeBytes, DeletionRoute::cache());
}

// Only a single name is quoted; none or several both become the general wording, so front() is
// never reached on an empty list.
std::string unableToRemoveMessage(const std::vector<std::string>& names) {
    const auto what =
        names.size() == 1 ? names.front() : Bundle::localizedString("the selected apps");
    return Bundle::localizedFormat("Unable to remove %@. Please try again.", {what});
}

}  // namespace vorlo::UninstallOutcome
