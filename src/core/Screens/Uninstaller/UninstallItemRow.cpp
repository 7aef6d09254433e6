/*
 * Works out a row's location line, kept note, help text and click behaviour from the item and the
 * flags passed in, holding no state of its own.
 */
#include "core/Screens/Uninstaller/UninstallItemRow.hpp"

#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::UninstallItemRow {

std::string locationLine(const UninstallItem& item, bool showsShortLocation) {
    return showsShortLocation ? shortLocationLabel(item.path) : displayDirectoryPath(item.path);
}

std::optional<std::string> keptLine(const UninstallItem& item) {
    if (!item.keptForApp) {
        return std::nullopt;
    }
    return Bundle::localizedFormat("Kept, still used by %@", {*item.keptForApp});
}

std::string help(const UninstallItem& item, bool showsShortLocation, bool isFromLastScan) {
    // This test comes first, so a saved row gets the last-scan help even when its location is
    // shortened.
    if (isFromLastScan) {
        return ScanResultRowState::lastScanHelp();
    }
    // With the long form, locationLine() already shows this path, so the help stays empty.
    return showsShortLocation ? displayDirectoryPath(item.path) : std::string();
}

bool tapsToggle(bool togglesOnRowTap, bool isToggleDisabled, bool isFromLastScan) {
    return togglesOnRowTap && !isToggleDisabled && !isFromLastScan;
}

}  // namespace vorlo::UninstallItemRow
