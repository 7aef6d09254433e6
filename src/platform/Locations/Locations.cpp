/*
 * Turns a macOS path into the one to use on this machine. Overrides and the system root are
 * process-wide state behind one reader-writer lock: lookups share it, changes take it alone. A
 * lookup tries the override first, then the root prefix, then the table of distribution paths, and
 * falls back to the path it was given.
 */
#include "platform/Locations/Locations.hpp"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::Locations {

namespace {

std::shared_mutex locationsMutex;
std::map<std::string, std::string, std::less<>> overrides;
std::string systemRoot = "/";

// Programs a Linux distribution keeps at another path than macOS does.
const std::map<std::string, std::string, std::less<>> kDistributionPaths = {
    {"/usr/sbin/lsof", "/usr/bin/lsof"},
    {"/usr/sbin/sysctl", "/usr/bin/sysctl"},
    // Debian's ClamAV scanner stands where a hand-built one would on macOS.
    {"/usr/local/bin/clamscan", "/usr/bin/clamscan"},
};

}  // namespace

std::string resolve(std::string_view path) {
    std::shared_lock lock(locationsMutex);
    if (auto it = overrides.find(path); it != overrides.end()) {
        return it->second;
    }
    // A root of "/" means no prefix. With root "/tmp/fx", "/usr/bin/du" becomes
    // "/tmp/fx/usr/bin/du" and returns here, so the table below is not consulted for it.
    if (systemRoot != "/" && !path.empty() && path.front() == '/') {
        return systemRoot + std::string(path);
    }
    std::string result(path);
    if (auto it = kDistributionPaths.find(path); it != kDistributionPaths.end()) {
        if (!targetExists(result) && targetExists(it->second)) {
            return it->second;
        }
    }
    return result;
}

void setOverride(std::string_view path, std::string replacement) {
    std::unique_lock lock(locationsMutex);
    overrides.insert_or_assign(std::string(path), std::move(replacement));
}

void removeOverride(std::string_view path) {
    std::unique_lock lock(locationsMutex);
    if (auto it = overrides.find(path); it != overrides.end()) {
        overrides.erase(it);
    }
}

void setSystemRoot(std::string root) {
    // Stops at one character, so "//" ends as "/"; "/tmp/fx/" loses its slash because resolved
    // paths bring their own.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    std::unique_lock lock(locationsMutex);
    if (root.empty()) {
        root.push_back('/');
    }
    systemRoot = std::move(root);
}

void resetForTesting() {
    std::unique_lock lock(locationsMutex);
    overrides.clear();
    systemRoot.assign(1, '/');
}

}  // namespace vorlo::Locations
