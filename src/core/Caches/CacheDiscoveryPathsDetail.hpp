#pragma once

// Small file-system helpers shared by the CacheDiscoveryPaths sources; not for
// use elsewhere.

#include <filesystem>
#include <string>
#include <system_error>

#include "core/Safety/ProtectedLocations.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::CacheDiscoveryPaths::detail {

inline std::string join(const std::string& base, const std::string& relative) {
    if (base.empty() || base.back() == '/') {
        return base + relative;
    }
    return base + "/" + relative;
}

// A folder exists at the path (links followed).
inline bool directoryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The item itself is a folder: a symbolic link is not.
inline bool isRealDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
}

// The readability rule: with full access everything; with limited access only
// what leads into no protected location of the current user's home folder.
inline bool isReadable(const std::string& path, ScanAccess access) {
    if (access == ScanAccess::full) {
        return true;
    }
    return ProtectedLocations::isReadable(path, access, StandardFolders::home());
}

}  // namespace vorlo::CacheDiscoveryPaths::detail
