/*
 * Derives two things from an install record: its identity, which is the standardized folder path,
 * and one flat list of the paths to move to the Trash.
 */
#include "core/CommandLineTools/CommandLineToolInstall.hpp"

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

std::string CommandLineToolInstall::id() const {
    return PathContainment::standardized(folder);
}

std::vector<std::string> CommandLineToolInstall::removalPaths() const {
    std::vector<std::string> paths;
    paths.reserve(1 + shims.size() + launchAgents.size());
    paths.push_back(folder);
    paths.insert(paths.end(), shims.begin(), shims.end());
    for (const LaunchAgentJob& job : launchAgents) {
        paths.push_back(job.plist);
    }
    return paths;
}

}  // namespace vorlo
