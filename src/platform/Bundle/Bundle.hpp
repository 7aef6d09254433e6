#pragma once

#include <optional>
#include <string>

// The app bundle this program runs from (Glimbrook.app/Contents/MacOS/<exe>).
namespace vorlo::Bundle {

// The running executable's path.
std::string executablePath();
// Glimbrook.app/Contents, found from the executable's place in the bundle.
std::string contentsDirectory();
// Glimbrook.app/Contents/Resources (or the folder set for tests).
std::string resourcesDirectory();
// The path of a resource file ("explanations", "json"), or nothing when missing.
std::optional<std::string> resourcePath(const std::string& name, const std::string& extension);
// A value of Contents/Info.plist ("CFBundleShortVersionString", "CFBundleVersion").
std::optional<std::string> infoValue(const std::string& key);

void setResourcesDirectoryForTesting(std::optional<std::string> directory);

}  // namespace vorlo::Bundle
