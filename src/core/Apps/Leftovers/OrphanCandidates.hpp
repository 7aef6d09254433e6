#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"
#include "core/Apps/Leftovers/InstalledAppIndex.hpp"
#include "core/Apps/Leftovers/LeftoverOwner.hpp"
#include "core/Apps/Leftovers/LibraryIdentifierClues.hpp"
#include "core/Apps/Leftovers/MatchReason.hpp"
#include "core/Records/LeftoverOwnerLedger.hpp"
#include "core/Safety/SafetyInfo.hpp"

// Which Library entries and hidden home folders are leftovers of apps that are
// gone: who owned them, on what evidence, and whether they have been left
// alone long enough.
namespace vorlo::OrphanLeftoverScanPolicy {

using TimePoint = std::chrono::system_clock::time_point;

// Who owned an entry and on what evidence.
struct Attribution {
    LeftoverOwner owner;
    MatchReason evidence = MatchReason::bundleID;
    std::optional<std::string> appName;
    std::vector<std::string> ownerBundleIDs;
    friend bool operator==(const Attribution&, const Attribution&) = default;
};

// A Library entry whose owner is gone and that has not changed since the
// cut-off.
struct OrphanCandidate {
    LeftoverOwner owner;
    MatchReason evidence = MatchReason::bundleID;
    std::optional<std::string> appName;
    std::vector<std::string> ownerBundleIDs;
    // The newest modification found.
    TimePoint lastModified;
    friend bool operator==(const OrphanCandidate&, const OrphanCandidate&) = default;
};

// A catalogued hidden home folder of an app that is gone.
struct DotFolderCandidate {
    std::string url;
    AppDotFolderCatalog::Entry entry;
    TimePoint lastModified;
    friend bool operator==(const DotFolderCandidate&, const DotFolderCandidate&) = default;
};

// The entries examined for each candidate's age.
inline constexpr long long contentAgeEntryLimit = 500000;

// "Application Support", "Containers", "Group Containers", "HTTPStorages",
// "Saved Application State".
const std::set<std::string>& orphanRootNames();
// The leftover roots directly in the home folder's Library with those names,
// in the root table's order.
std::vector<AppUninstallScanPolicy::LeftoverRoot> orphanRoots(const std::string& home);

// "MCMMetadataIdentifier" of the container's metadata property list (inside
// "MCMMetadataInfo", else at the top); nothing when absent or unreadable.
std::optional<std::string> containerMetadataIdentifier(const std::string& container);

// The owner an entry's own name (or its container metadata) gives, by root.
std::optional<LeftoverOwner> candidateOwner(const std::string& entryName,
                                            UninstallCategory category, const std::string& url);
std::optional<LeftoverOwner> applicationSupportBundleID(const std::string& name,
                                                        const std::string& url);
std::optional<LeftoverOwner> httpStorageBundleID(const std::string& name);
std::optional<LeftoverOwner> owningBundleIDForContainer(const std::string& container,
                                                        const std::string& directoryName);
std::optional<LeftoverOwner> groupContainerOwner(const std::string& name);
std::optional<LeftoverOwner> savedStateBundleID(const std::string& name);

// A folder of Application Support named like a product (no identifier, no
// UUID, not an app bundle).
bool isHumanNamedFolder(const std::string& name, const std::string& url);

// The ledger's owners of the folder, most recently seen first; none when an
// installed app shares its name or any of them is still installed.
std::vector<LeftoverOwnerLedger::Entry> ledgerOwners(const std::string& folder,
                                                     const std::string& home,
                                                     const LeftoverOwnerLedger& ledger,
                                                     const InstalledAppIndex& installed);
// The one gone identifier of Preferences or Caches whose last piece is the
// folder's name; never a guess between two.
std::optional<std::string> crossEvidenceOwner(const std::string& folderName,
                                              const LibraryIdentifierClues& clues,
                                              const InstalledAppIndex& installed);

std::optional<Attribution> attribution(const std::string& entryName, UninstallCategory category,
                                       const std::string& url, const std::string& home,
                                       const InstalledAppIndex& installed,
                                       const LeftoverOwnerLedger& ledger,
                                       const LibraryIdentifierClues& clues);

// An entry attributed to a gone owner and untouched since the cut-off.
std::optional<OrphanCandidate> orphanCandidate(const std::string& url, UninstallCategory category,
                                               const InstalledAppIndex& installed, TimePoint cutoff,
                                               const std::string& home,
                                               const LeftoverOwnerLedger& ledger,
                                               const LibraryIdentifierClues& clues,
                                               std::stop_token stop = {});

// The catalogued hidden folders of gone apps that are real folders reached
// without links and untouched since the cut-off, in catalogue order.
std::vector<DotFolderCandidate> dotFolderCandidates(const AppDotFolderCatalog& catalog,
                                                    const std::string& home,
                                                    const InstalledAppIndex& installed,
                                                    TimePoint cutoff, std::stop_token stop = {});

// The item's name as the file manager shows it. The live reader answers the
// file name (Linux keeps no other).
using LocalizedNameReader = std::function<std::optional<std::string>(const std::string& url)>;
std::optional<std::string> liveLocalizedName(const std::string& url);
// The localized name without its extension, or `fallback` when there is none
// better than the file name or a UUID.
std::string friendlyName(const std::string& fallback, const std::string& url,
                         const LocalizedNameReader& localizedName = liveLocalizedName);

// "Check First", with texts that say the app is no longer installed.
SafetyInfo safetyInfo(const std::string& appName, UninstallCategory category);

// Whether a selected orphan stays after all when the user confirms: it names
// owners and the fresh index is incomplete, an owner is present or installed
// again, or an app of its name was installed since.
bool keepsAtConfirm(const std::vector<std::string>& ownerBundleIDs, const std::string& folderName,
                    UninstallCategory category, MatchReason evidence,
                    const InstalledAppIndex& installed, const std::set<std::string>& presentOwners);

}  // namespace vorlo::OrphanLeftoverScanPolicy
