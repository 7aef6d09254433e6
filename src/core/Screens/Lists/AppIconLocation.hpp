#pragma once

#include <optional>
#include <string>

// Where an app bundle keeps its icon.
namespace vorlo::AppIconLocation {

// "Contents/Resources/<CFBundleIconFile>" (".icns" added when it names no
// extension), when that file exists; nothing otherwise. Reads the bundle's
// Info.plist: call it off the main thread.
std::optional<std::string> iconFile(const std::string& bundlePath);

}  // namespace vorlo::AppIconLocation
