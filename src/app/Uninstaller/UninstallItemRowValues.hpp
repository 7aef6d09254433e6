#pragma once

#include <QVariantMap>
#include <optional>
#include <string>

#include "core/Screens/Uninstaller/UninstallItemRow.hpp"
#include "core/Utilities/FinderReveal.hpp"

namespace vorlo {

// How one removable item's card row is drawn where it is listed.
struct UninstallItemRowOptions {
    bool isSelected = false;
    bool isDisabled = false;
    bool togglesOnRowTap = false;
    bool showsShortLocation = false;
    bool isFromLastScan = false;
    std::optional<std::string> note;
};

// The values `UninstallItemRow.qml` reads for one item.
QVariantMap uninstallItemRowValues(const UninstallItem& item,
                                   const UninstallItemRowOptions& options);

// The row's right-click menu: the file manager's entries for its one location.
std::vector<ScanRowMenuEntry> uninstallItemMenuEntries(const UninstallItem& item);

}  // namespace vorlo
