/*
 * Builds the visible and spoken texts of one app's row, each from its arguments alone.
 */
#include "core/Screens/Uninstaller/AppListRow.hpp"

#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AppListRow {

std::string locationLine(const InstalledApp& app) {
    std::string folder = app.bundleURL;
    // Trailing slashes go first, or the last slash found would close the bundle's own path, not
    // its parent's. The size check leaves "/" whole and keeps back() off an empty string.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const auto slash = folder.rfind('/');
    // "/Applications/Foo.app" has its last slash at 13 and gives "/Applications"; "/Foo.app" has
    // it at 0, where one character is kept to give "/". Without a slash the folder is empty.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash == 0 ? 1 : slash);
    // Homebrew is tested first, so a cask's app on another drive shows no volume.
    if (app.homebrewCask) {
        return Bundle::localizedFormat("%@ · Installed by Homebrew", {folder});
    }
    if (app.volumeName) {
        return Bundle::localizedFormat("%@ · On %@", {folder, *app.volumeName});
    }
    return folder;
}

std::string sizeText(const AppRowSize& size) {
    return size.isPending ? "…" : formatBytes(size.bytes);
}

std::string accessibilityLabel(const InstalledApp& app, const AppRowSize& size,
                               const std::optional<std::string>& activity) {
    std::string label =
        app.name + ", " +
        (size.isPending ? Bundle::localizedString("calculating size") : formatBytes(size.bytes));
    if (activity) {
        label += ", " + *activity;
    }
    if (app.homebrewCask) {
        label += ", " + Bundle::localizedString("Installed by Homebrew");
    }
    return label;
}

std::string accessibilityValue(bool isFromLastScan) {
    return isFromLastScan ? ScanResultRowState::lastScanHelp() : std::string();
}

}  // namespace vorlo::AppListRow
