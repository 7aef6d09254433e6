/*
 * Resolves three fixed macOS paths through Locations and tests by text alone whether a path names
 * a direct child of a given root.
 */
#include "core/PrivilegedHelper/MacOSInstallLeftovers.hpp"

#include "platform/Locations/Locations.hpp"

namespace vorlo::MacOSInstallLeftovers {

std::string root() {
    return Locations::resolve("/System/Volumes/Data/macOS Install Data");
}

std::string systemVersionFile() {
    return Locations::resolve("/System/Library/CoreServices/SystemVersion.plist");
}

std::string installHistoryFile() {
    return Locations::resolve("/Library/Receipts/InstallHistory.plist");
}

bool isEntryPath(std::string_view path, std::string_view root) {
    std::string prefix(root);
    prefix += '/';
    // With root "/a" the prefix is "/a/": "/a/" is too short and "/ab/c" does not match. This also
    // guarantees a non-empty component for front() below.
    if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::string_view component = path.substr(prefix.size());
    return component.find('/') == std::string_view::npos && component != "." && component != ".." &&
           component.front() != '.' && component != "Locked Files";
}

}  // namespace vorlo::MacOSInstallLeftovers
