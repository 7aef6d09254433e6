/*
 * Builds the drive label, the help text and the spoken label of an app's tile. The two longer
 * texts both take the drive from driveLabel() and append only the parts that are present.
 */
#include "core/Screens/Uninstaller/AppTile.hpp"

#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AppTile {

std::optional<std::string> driveLabel(const InstalledApp& app) {
    if (!app.volumeName) {
        return std::nullopt;
    }
    return Bundle::localizedFormat("On %@", {*app.volumeName});
}

std::string help(const InstalledApp& app, const std::optional<std::string>& activity,
                 bool isFromLastScan) {
    // The last-scan help replaces the whole text, so the name, drive and activity are left out for
    // such a tile.
    if (isFromLastScan) {
        return ScanResultRowState::lastScanHelp();
    }
    std::string text = app.name;
    if (auto drive = driveLabel(app)) {
        text += ", " + *drive;
    }
    if (activity) {
        text += ", " + *activity;
    }
    return text;
}

std::string accessibilityLabel(const InstalledApp& app, const AppRowSize& size,
                               const std::optional<std::string>& activity) {
    // A pending size is spoken as words, since its byte count is not yet a figure to announce.
    std::string label =
        app.name + ", " +
        (size.isPending ? Bundle::localizedString("calculating size") : formatBytes(size.bytes));
    if (auto drive = driveLabel(app)) {
        label += ", " + *drive;
    }
    if (activity) {
        label += ", " + *activity;
    }
    return label;
}

}  // namespace vorlo::AppTile
