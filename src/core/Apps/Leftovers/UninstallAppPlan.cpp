/*
 * Holds the selection logic for one app's uninstall. The totals, the header checkbox and the
 * decision to quit the app are computed from the items on each call, so nothing has to be
 * refreshed after a selection changes.
 */
#include "core/Apps/Leftovers/UninstallAppPlan.hpp"

namespace vorlo {

UninstallAppPlan::UninstallAppPlan(InstalledApp app, std::vector<UninstallItem> items,
                                   std::optional<bool> removesThroughHomebrew)
    : app(std::move(app)), items(std::move(items)) {
    // The parameter hides the member of the same name, and the parameter app has been moved from
    // by now, so both members are reached through this.
    this->removesThroughHomebrew =
        removesThroughHomebrew.value_or(this->app.homebrewCask.has_value());
}

std::vector<UninstallItem> UninstallAppPlan::selectedItems() const {
    return vorlo::selectedItems(items);
}

std::int64_t UninstallAppPlan::selectedBytes() const {
    return totalBytes(selectedItems());
}

// Returns a copy; changing it does not change the plan.
std::optional<UninstallItem> UninstallAppPlan::bundleItem() const {
    for (const UninstallItem& item : items) {
        if (item.category == UninstallCategory::bundle) {
            return item;
        }
    }
    return std::nullopt;
}

UninstallAppPlan::HeaderSelection UninstallAppPlan::headerSelection() const {
    int tickable = 0;
    int selected = 0;
    for (const UninstallItem& item : items) {
        // Home-folder data ticked by hand does not count here, so it cannot alter the header's
        // state.
        if (item.isTickedByHeader()) {
            ++tickable;
            selected += item.isSelected ? 1 : 0;
        }
    }
    // Tested first, because with no tickable items 0 of 0 would otherwise read as all. With three
    // tickable items, two selected give some.
    if (selected == 0) {
        return HeaderSelection::none;
    }
    return selected == tickable ? HeaderSelection::all : HeaderSelection::some;
}

bool UninstallAppPlan::quitsAppFirst() const {
    const auto bundle = bundleItem();
    return app.isRunning && bundle && bundle->isSelected;
}

std::optional<HomebrewCask> UninstallAppPlan::homebrewCask() const {
    return removesThroughHomebrew ? app.homebrewCask : std::nullopt;
}

void UninstallAppPlan::toggleAllFromHeader() {
    // Decided once before the loop, since the loop changes the selection it is based on.
    const bool clearing = headerSelection() == HeaderSelection::all;
    for (UninstallItem& item : items) {
        if (item.isKeptForOtherApp()) {
            continue;
        }
        if (clearing) {
            item.isSelected = false;
        } else if (item.isTickedByHeader()) {
            item.isSelected = true;
        }
    }
}

}  // namespace vorlo
