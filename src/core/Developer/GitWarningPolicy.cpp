/*
 * Looks up a path's last component in the deletion gate's whitelist: "/p/build" is looked up as
 * "build", without reading the folder.
 */
#include "core/Developer/GitWarningPolicy.hpp"

#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo::GitWarningPolicy {

bool isRebuildableFolder(const std::string& path) {
    const std::string standardized = PathContainment::standardized(path);
    const auto slash = standardized.rfind('/');
    return DeletionSafetyPolicy::whitelistedFolderNames().count(standardized.substr(slash + 1)) > 0;
}

}  // namespace vorlo::GitWarningPolicy
