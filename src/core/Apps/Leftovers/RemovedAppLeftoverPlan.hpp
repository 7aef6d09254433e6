#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"

namespace vorlo {

// The leftovers of one app that was removed outside the system.
struct RemovedAppLeftoverPlan {
    // The app as it was last known.
    InstalledApp app;
    std::vector<UninstallItem> items;
    // Where its bundle now lies in the Trash, when known.
    std::optional<std::string> trashedBundleURL;

    std::string id() const { return app.id(); }
    std::vector<UninstallItem> selectedItems() const { return vorlo::selectedItems(items); }
    std::int64_t totalSelectedBytes() const { return totalBytes(selectedItems()); }
    int totalSelectedItems() const { return static_cast<int>(selectedItems().size()); }

    friend bool operator==(const RemovedAppLeftoverPlan&, const RemovedAppLeftoverPlan&) = default;
};

}  // namespace vorlo
