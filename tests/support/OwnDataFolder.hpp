#pragma once

#include <filesystem>
#include <string>

#include "support/TempDir.hpp"

namespace vorlo::testing {

// A data folder for $XDG_DATA_DIRS holding only what a test of files' types
// needs: a link to the machine's MIME database, none of its thumbnailers or
// other data. A test adds what it needs below it.
inline std::string ownDataFolder(const TempDir& dir, const std::string& relative) {
    const std::string folder = dir.makeDir(relative);
    std::error_code ec;
    std::filesystem::create_directory_symlink("/usr/share/mime", folder + "/mime", ec);
    return folder;
}

}  // namespace vorlo::testing
