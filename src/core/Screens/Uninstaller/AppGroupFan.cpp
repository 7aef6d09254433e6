/*
 * Prepares how a group of apps is presented: the order of its apps, the positions of its fanned
 * icons and the texts that describe it. ordered puts the app that best matches the group's name
 * first and uninstallers last. The functions share no state and work only on their arguments.
 */
#include "core/Screens/Uninstaller/AppGroupFan.hpp"

#include <algorithm>

#include "core/Apps/AppSuiteGrouping.hpp"
#include "core/Screens/Uninstaller/AppGroupSelection.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AppGroupFan {
namespace {

bool isUninstaller(const InstalledApp& app) {
    // Wraps the app in a one-element list to reuse the group-level test on a single app.
    return AppSuiteGrouping::uninstaller({app}).has_value();
}

}  // namespace

std::vector<InstalledApp> ordered(const std::vector<InstalledApp>& apps,
                                  const std::string& groupName) {
    std::vector<InstalledApp> sorted;
    std::vector<InstalledApp> uninstallers;
    for (const auto& app : apps) {
        (isUninstaller(app) ? uninstallers : sorted).push_back(app);
    }
    // Largest first; the stable sort keeps apps of equal size in their given order. The name
    // searches below therefore pick the largest match.
    std::ranges::stable_sort(
        sorted, [](const auto& a, const auto& b) { return a.bundleSizeBytes > b.bundleSizeBytes; });
    if (sorted.empty()) {
        return uninstallers;
    }
    const std::string wanted = TextFolding::lowercased(groupName);
    auto lead = std::ranges::find_if(
        sorted, [&](const auto& app) { return TextFolding::lowercased(app.name) == wanted; });
    // An exact name wins over a name that merely contains the group's name, and the largest app
    // leads if neither is found.
    if (lead == sorted.end()) {
        lead = std::ranges::find_if(sorted, [&](const auto& app) {
            return TextFolding::lowercased(app.name).find(wanted) != std::string::npos;
        });
    }
    if (lead == sorted.end()) {
        lead = sorted.begin();
    }
    std::vector<InstalledApp> result{*lead};
    const std::string leadID = lead->id();
    for (const auto& app : sorted) {
        // Compares ids, so an app sharing the lead's id is not added again.
        if (app.id() != leadID) {
            result.push_back(app);
        }
    }
    result.insert(result.end(), uninstallers.begin(), uninstallers.end());
    return result;
}

std::vector<Placement> placements(int count, double iconSide, bool isSpread, bool isCompact) {
    const int drawn = std::min(count, 3);
    if (drawn <= 0) {
        return {};
    }
    const double centre = drawn == 2 ? 0.5 : (drawn - 1) * 0.5;
    double angle = drawn == 2 ? 12 : 16;
    angle *= (isCompact ? 0.75 : 1) * (isSpread ? 1.3 : 1);
    const double offset = iconSide * (isSpread ? 0.4 : 0.28) * (isCompact ? 0.75 : 1);
    const int slots[] = {1, 0, 2};
    std::vector<Placement> result;
    for (int i = 0; i < drawn; ++i) {
        // With three icons of side 50, neither spread nor compact, slots 1, 0, 2 give distances 0,
        // -1, 1, so angles 0, -16°, 16° and offsets 0, -14, 14. With two, the distances are 0.5
        // and -0.5, so the angles are 6° and -6°.
        const double fromCentre = slots[i] - centre;
        result.push_back({angle * fromCentre / std::max(1.0, centre), offset * fromCentre});
    }
    return result;
}

std::string tileSizeText(int appCount, const AppRowSize& size) {
    std::string text = Bundle::localizedFormat("%lld apps", {std::to_string(appCount)});
    if (!size.isPending) {
        text += " · " + formatBytes(size.bytes);
    }
    return text;
}

std::string detailLine(const AppSuiteGroup& group, int appCount, int picked) {
    std::string folder = group.folderURL();
    const auto slash = folder.rfind('/');
    // Cuts the last path component: "/Applications/Suite" becomes "/Applications", "/Suite" keeps
    // the root "/", and a path without a slash becomes empty.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash == 0 ? 1 : slash);
    return displayDirectoryPath(folder) + " · " + AppGroupSelection::countLine(appCount, picked);
}

std::string accessibilityLabel(const AppSuiteGroup& group, int appCount) {
    return Bundle::localizedFormat("%@, %lld apps", {group.name, std::to_string(appCount)});
}

}  // namespace vorlo::AppGroupFan
