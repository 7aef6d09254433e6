/*
 * Finds an app bundle's icon file from the name in its property list, checking that name before it
 * becomes part of a path.
 */
#include "core/Screens/Lists/AppIconLocation.hpp"

#include <filesystem>

#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::AppIconLocation {

std::optional<std::string> iconFile(const std::string& bundlePath) {
    const std::string resources = bundlePath + "/Contents/Resources/";
    const auto info = PropertyList::read(bundlePath + "/Contents/Info.plist");
    if (!info) {
        return std::nullopt;
    }
    auto name = PropertyList::string(*info, "CFBundleIconFile");
    // Only a plain file name inside the bundle's resources.
    if (!name || name->empty() || name->find('/') != std::string::npos || *name == "..") {
        return std::nullopt;
    }
    // "AppIcon" becomes "AppIcon.icns", while "AppIcon.png" is left as written.
    if (std::filesystem::path(*name).extension().empty()) {
        *name += ".icns";
    }
    std::error_code error;
    // With the error code passed in, a path that can't be examined counts as no icon instead of
    // throwing.
    if (!std::filesystem::is_regular_file(resources + *name, error)) {
        return std::nullopt;
    }
    return resources + *name;
}

}  // namespace vorlo::AppIconLocation
