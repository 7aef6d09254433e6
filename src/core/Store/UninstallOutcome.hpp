#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Deletion/CleanFailureItem.hpp"
#include "core/Deletion/DeletionReport.hpp"

// What an app removal tells the user: the texts of its outcome and the
// failure rows of the items it left.
namespace vorlo::UninstallOutcome {

// Why an app that Homebrew installed went (or was to go) to the Trash.
struct HomebrewFallbackReason {
    enum class Kind { refused, notListed, stillPresent, managerMissing };
    Kind kind = Kind::notListed;
    // Homebrew's own words, for `refused`.
    std::string message;

    friend bool operator==(const HomebrewFallbackReason&, const HomebrewFallbackReason&) = default;
};

// The error for apps left installed because they did not quit.
std::string stillOpenMessage(const std::vector<InstalledApp>& apps);

// The note for one app that fell back from Homebrew, moved to the Trash or not.
std::string homebrewFallbackNote(const std::string& name, const HomebrewFallbackReason& reason,
                                 bool movedToTrash);

// The note for an app Homebrew removed while reporting a problem.
std::string homebrewProblemNote(const std::string& name, const std::string& message);

// The reason shown for an app whose bundle stayed: skipped, the failure's
// reason (a missing Full Disk Access reads as unknown), or unknown.
CleanFailureReason heldAppReason(const std::string& bundlePath,
                                 const std::optional<DeletionReport>& report);

// The row of a leftover left in place because `otherApp` still uses it
// ("Mail Caches").
CleanFailureItem keptSharedFailure(const UninstallItem& item, const InstalledApp& otherApp);

// "Unable to remove <app or the selected apps>. Please try again."
std::string unableToRemoveMessage(const std::vector<std::string>& names);

}  // namespace vorlo::UninstallOutcome
