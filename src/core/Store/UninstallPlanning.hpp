#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallAppPlan.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"

namespace vorlo::UninstallPlanning {

// The remembered drive apps, in their order, that are neither listed nor
// being removed.
std::vector<InstalledApp> unlistedDriveApps(const std::vector<InstalledApp>& listed,
                                            const std::set<std::string>& removing,
                                            const std::vector<InstalledApp>& remembered);

// The staying apps in the order that decides whose name a kept leftover
// shows: installed survivors, protected apps, then the remembered drive apps
// neither listed nor being removed.
std::vector<InstalledApp> survivors(const std::vector<InstalledApp>& installedSurvivors,
                                    const std::set<std::string>& removing,
                                    const std::vector<InstalledApp>& protectedApps,
                                    const std::vector<InstalledApp>& remembered);

// The first survivor other than the owner that still uses the leftover (by
// the leftover rule, or for a group container by a claimed app group).
std::optional<InstalledApp> appStillUsing(const UninstallItem& leftover, const InstalledApp& owner,
                                          const std::vector<InstalledApp>& survivors,
                                          const AppGroupClaims& appGroupClaims);

// The first app of the list, in order, that claims the leftover at `path`
// (by the leftover rule, or for a group container by a claimed app group);
// nothing outside the leftover folders. No app is left out.
std::optional<InstalledApp> appClaimingLeftover(const std::string& path,
                                                const std::vector<InstalledApp>& among,
                                                const AppGroupClaims& appGroupClaims,
                                                const std::string& home);

// The bundle identifier a leftover's name spells, for the categories whose
// entries are named by one; nothing otherwise.
std::optional<std::string> bundleIDNaming(const std::string& path, UninstallCategory category);

// Unticks every leftover (never a bundle) a survivor still uses and names
// that survivor.
void markSharedWithSurvivors(std::vector<UninstallAppPlan>& plans,
                             const std::vector<InstalledApp>& survivors,
                             const AppGroupClaims& appGroupClaims);

// Category order first, then the larger first; otherwise equal.
bool uninstallItemOrder(const UninstallItem& a, const UninstallItem& b);

// Stable: items that compare equal keep the scanner's order.
void sortForReview(std::vector<UninstallItem>& items);

}  // namespace vorlo::UninstallPlanning
