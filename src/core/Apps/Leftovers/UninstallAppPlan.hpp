#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/HomebrewCask.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"

namespace vorlo {

// What will happen to one app: its bundle item (when found) and its leftovers.
struct UninstallAppPlan {
    enum class HeaderSelection { none, some, all };

    InstalledApp app;
    std::vector<UninstallItem> items;
    bool removesThroughHomebrew = false;

    // Without `removesThroughHomebrew`: whether the app came from a cask.
    UninstallAppPlan(InstalledApp app, std::vector<UninstallItem> items,
                     std::optional<bool> removesThroughHomebrew = std::nullopt);

    // The app's id (its standardized bundle path).
    std::string id() const { return app.id(); }
    std::vector<UninstallItem> selectedItems() const;
    std::int64_t selectedBytes() const;
    // The first item of category `bundle`.
    std::optional<UninstallItem> bundleItem() const;
    // Over the items the header ticks: none (or none selected), all, or some.
    HeaderSelection headerSelection() const;
    // The app runs and its bundle is to be removed.
    bool quitsAppFirst() const;
    // The cask, when the app is removed through it.
    std::optional<HomebrewCask> homebrewCask() const;

    // All selected: clears every item not kept for another app (home-folder
    // data included). Otherwise: selects every item the header ticks.
    void toggleAllFromHeader();

    friend bool operator==(const UninstallAppPlan&, const UninstallAppPlan&) = default;
};

}  // namespace vorlo
