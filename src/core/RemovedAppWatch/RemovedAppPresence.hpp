#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/RemovedAppLeftoverPlan.hpp"
#include "core/RemovedApps/RemovedAppHandoff.hpp"

// Whether a removed app is still gone, each time it matters (when the
// hand-off records are drained, when a review is prepared, when the app
// folders change while reviews wait), and which apps survive beside it.
// Every answer starts from a fresh index of the app roots. Blocking: call it
// off the main actor. Stateless; safe on any thread.
namespace vorlo::RemovedAppPresence {

struct CheckedRecord {
    RemovedAppHandoff::Record record;
    // The record is valid and its app is still gone.
    bool stillRemoved = false;
    friend bool operator==(const CheckedRecord&, const CheckedRecord&) = default;
};

struct ReviewContext {
    bool stillRemoved = false;
    // The apps that stay installed: remembered apps of drives that are not
    // mounted (neither listed nor the removed app), then the indexed apps.
    std::vector<InstalledApp> survivors;
    // The removed bundle in the user's Trash, found by its file number.
    std::optional<std::string> trashedBundleURL;
};

// The app a record names (size 0, not running, nothing else known).
InstalledApp app(const RemovedAppHandoff::Record& record);

// One verdict per pending record, in their order.
std::vector<CheckedRecord> checkPendingRecords();
ReviewContext reviewContext(const InstalledApp& app, std::optional<std::uint64_t> fileNumber);
// The confirmed review, with only the items no installed app, unlisted drive
// app or their app groups claim now; nothing when the app is back. A plan
// whose items were all claimed comes back with none.
std::optional<RemovedAppLeftoverPlan> revalidate(const RemovedAppLeftoverPlan& plan);
// The ids of those apps that are no longer gone.
std::set<std::string> returnedApps(const std::vector<InstalledApp>& apps,
                                   const std::set<std::string>& installedBundleIDs);

// The remembered apps that are neither listed nor being removed.
std::vector<InstalledApp> unlistedDriveApps(const std::vector<InstalledApp>& listed,
                                            const std::set<std::string>& removing,
                                            const std::vector<InstalledApp>& remembered);

}  // namespace vorlo::RemovedAppPresence
