/*
 * Asks `Locations` for git's path and tests that file afresh on each call, so a git installed
 * there later is noticed.
 */
#include "platform/DeveloperTools/DeveloperTools.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Locations/Locations.hpp"

namespace vorlo::DeveloperTools {

bool gitIsAvailable() {
    const std::string git = Locations::resolve("/usr/bin/git");
    struct stat info {};
    return ::stat(git.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(git.c_str(), X_OK) == 0;
}

}  // namespace vorlo::DeveloperTools
