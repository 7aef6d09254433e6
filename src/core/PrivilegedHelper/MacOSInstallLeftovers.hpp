#pragma once

#include <string>
#include <string_view>

// The leftovers of a macOS installation ("/System/Volumes/Data/macOS Install
// Data"), shared by the app and the privileged helper.
//
// Only the folder names and the entry test live here so far; the test of
// whether the folder's content is left over from a finished installation
// (`isLeftover`) belongs to the helper daemon's work and is added with it.
namespace vorlo::MacOSInstallLeftovers {

// The folder, through the locations table.
std::string root();
std::string systemVersionFile();
std::string installHistoryFile();

// True when `path` is the root's path followed by "/" and one further
// component that is not empty, holds no "/", is not "." or "..", does not
// begin with "." and is not "Locked Files". A pure text test.
bool isEntryPath(std::string_view path, std::string_view root);

}  // namespace vorlo::MacOSInstallLeftovers
