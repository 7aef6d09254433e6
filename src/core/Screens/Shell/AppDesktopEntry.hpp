#pragma once

#include <optional>
#include <string>

namespace vorlo {

// The app's own entry among the desktop's applications: launchers list it,
// it opens the app bundles and folders handed to it, and its actions run the
// outside requests that need no app chosen ("Scan for Junk", "Clean Safe
// Junk"), so launchers and keyboard shortcuts can call them. Uninstalling an
// app is reached through opening that app's bundle with the entry.
namespace AppDesktopEntry {

// Where the entry lives: the applications folder of the user's data folder.
std::optional<std::string> livePath();

// The entry's text, calling `executable`.
std::string contents(const std::string& executable);

// Writes the entry at `path` whole; false when it could not be written.
bool install(const std::string& path, const std::string& executable);

}  // namespace AppDesktopEntry
}  // namespace vorlo
