#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/Leftovers/MatchReason.hpp"
#include "core/Apps/Leftovers/UninstallCategory.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Utilities/FolderSizing.hpp"

namespace vorlo {

// One file or folder that an uninstall or a leftover cleanup can move to the
// Trash.
struct UninstallItem {
    // As found (not standardized).
    std::string path;
    std::int64_t sizeBytes = 0;
    UninstallCategory category = UninstallCategory::other;
    SafetyInfo safetyInfo;
    MatchReason matchReason = MatchReason::appName;
    bool isSelected = false;
    // Another installed app that still uses the item; such an item stays
    // deselected.
    std::optional<std::string> keptForApp;
    std::chrono::system_clock::time_point lastModified = FolderSizing::distantPast;
    // Bundle identifiers recorded as owners of the item.
    std::vector<std::string> ownerBundleIDs;

    // The standardized path: the item's identity in every list.
    std::string id() const;
    std::string formattedSize() const;
    bool isKeptForOtherApp() const { return keptForApp.has_value(); }
    // What the header checkbox of an app's plan ticks: not kept for another
    // app and not home-folder data.
    bool isTickedByHeader() const;

    friend bool operator==(const UninstallItem&, const UninstallItem&) = default;
};

// The selected items, in order.
std::vector<UninstallItem> selectedItems(const std::vector<UninstallItem>& items);
std::int64_t totalBytes(const std::vector<UninstallItem>& items);

}  // namespace vorlo

// Consistent with equality: equal items hash alike.
template <>
struct std::hash<vorlo::UninstallItem> {
    std::size_t operator()(const vorlo::UninstallItem& item) const noexcept;
};
