/*
 * Works out which apps stay after a removal and which leftovers those apps still need, then orders
 * the items for review. survivors() builds the list of staying apps, and markSharedWithSurvivors()
 * checks each leftover of the plans against it through appStillUsing(). The order of that list
 * matters, because the name shown for a kept leftover comes from the claimant found in it. Nothing
 * here changes the disk; the plans and item lists are edited in place.
 */
#include "core/Store/UninstallPlanning.hpp"

#include <algorithm>
#include <filesystem>

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/Leftovers/UninstallCategory.hpp"

namespace vorlo::UninstallPlanning {

// Ids being removed and ids already listed go into one set of known apps. With A listed, B being
// removed and A, B and C remembered, only C is returned.
std::vector<InstalledApp> unlistedDriveApps(const std::vector<InstalledApp>& listed,
                                            const std::set<std::string>& removing,
                                            const std::vector<InstalledApp>& remembered) {
    std::set<std::string> known = removing;
    for (const auto& app : listed) {
        known.insert(app.id());
    }
    std::vector<InstalledApp> unlisted;
    for (const auto& app : remembered) {
        if (!known.contains(app.id())) {
            unlisted.push_back(app);
        }
    }
    return unlisted;
}

// The drive apps are checked against the installed survivors and the apps being removed, but not
// against the protected apps, so an app that is both protected and remembered appears twice.
std::vector<InstalledApp> survivors(const std::vector<InstalledApp>& installedSurvivors,
                                    const std::set<std::string>& removing,
                                    const std::vector<InstalledApp>& protectedApps,
                                    const std::vector<InstalledApp>& remembered) {
    std::vector<InstalledApp> all = installedSurvivors;
    all.insert(all.end(), protectedApps.begin(), protectedApps.end());
    auto drives = unlistedDriveApps(installedSurvivors, removing, remembered);
    all.insert(all.end(), drives.begin(), drives.end());
    return all;
}

// The category comes from where the path lies, and a path without one has no claimant.
std::optional<InstalledApp> appClaimingLeftover(const std::string& path,
                                                const std::vector<InstalledApp>& among,
                                                const AppGroupClaims& appGroupClaims,
                                                const std::string& home) {
    const auto category = AppUninstallScanPolicy::leftoverCategory(path, home);
    if (!category) {
        return std::nullopt;
    }
    const auto name = std::filesystem::path(path).filename().string();
    // The empty owner id means that no app is excepted from claiming, unlike in appStillUsing(),
    // where the owner is passed.
    return AppUninstallScanPolicy::claimant(name, *category, {}, among, appGroupClaims);
}

std::optional<std::string> bundleIDNaming(const std::string& path, UninstallCategory category) {
    const auto name = std::filesystem::path(path).filename().string();
    auto withoutSuffix = [&name](std::string_view suffix) -> std::optional<std::string> {
        // The length is checked first, because the subtraction on unsigned sizes would wrap around
        // for a name shorter than the suffix.
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return std::nullopt;
        }
        return name.substr(0, name.size() - suffix.size());
    };
    switch (category) {
        case UninstallCategory::applicationSupport:
        case UninstallCategory::caches:
        case UninstallCategory::logs:
            // These folders also hold entries with plain names, so only the shape is tested:
            // "com.example.editor" passes, while "Editor" has no dot and "Editor 2.0" has a space.
            if (name.find('.') != std::string::npos && name.find(' ') == std::string::npos) {
                return name;
            }
            return std::nullopt;
        case UninstallCategory::preferences:
            // "com.example.editor.plist" gives "com.example.editor"; an entry with another ending
            // gives nothing.
            return withoutSuffix(".plist");
        case UninstallCategory::containers:
            return name;
        case UninstallCategory::savedState:
            return withoutSuffix(".savedState");
        default:
            return std::nullopt;
    }
}

// The owner's id is passed along so that the app being removed cannot claim its own leftover.
std::optional<InstalledApp> appStillUsing(const UninstallItem& leftover, const InstalledApp& owner,
                                          const std::vector<InstalledApp>& survivors,
                                          const AppGroupClaims& appGroupClaims) {
    auto name = std::filesystem::path(leftover.path).filename().string();
    return AppUninstallScanPolicy::claimant(name, leftover.category, owner.id(), survivors,
                                            appGroupClaims);
}

void markSharedWithSurvivors(std::vector<UninstallAppPlan>& plans,
                             const std::vector<InstalledApp>& survivors,
                             const AppGroupClaims& appGroupClaims) {
    if (survivors.empty()) {
        return;
    }
    for (auto& plan : plans) {
        for (auto& item : plan.items) {
            // The bundle is the app itself, so it stays selected even if a survivor's rule would
            // match its name.
            if (item.category == UninstallCategory::bundle) {
                continue;
            }
            if (auto other = appStillUsing(item, plan.app, survivors, appGroupClaims)) {
                // Only claimed items are changed. An unclaimed item keeps the selection and the
                // kept-for name it had before.
                item.isSelected = false;
                item.keptForApp = other->name;
            }
        }
    }
}

// Equal category and size give false both ways, as the sort requires. A 5 MB item comes before a 2
// MB one of the same category, but never before an item of an earlier category.
bool uninstallItemOrder(const UninstallItem& a, const UninstallItem& b) {
    if (a.category != b.category) {
        return sortOrder(a.category) < sortOrder(b.category);
    }
    return a.sizeBytes > b.sizeBytes;
}

void sortForReview(std::vector<UninstallItem>& items) {
    std::stable_sort(items.begin(), items.end(), uninstallItemOrder);
}

}  // namespace vorlo::UninstallPlanning
