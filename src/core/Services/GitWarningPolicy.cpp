/*
 * Tells by its last component alone whether a path names a folder that tools can rebuild, with an
 * exact, case-sensitive match.
 */
#include "core/Services/GitWarningPolicy.hpp"

#include <set>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo::GitWarningPolicy {

bool isRebuildableFolder(const std::string& path) {
    static const std::set<std::string> names = {
        "node_modules", "venv",        ".venv",  "target",        "Pods",      ".gradle",
        "DerivedData",  "build",       "dist",   "out",           ".next",     ".nuxt",
        ".cache",       "__pycache__", ".turbo", ".parcel-cache", ".dart_tool"};
    const std::string standardized = PathContainment::standardized(path);
    const auto slash = standardized.rfind('/');
    // Without a slash, npos + 1 wraps to 0 and the whole string is compared; "/work/app/build"
    // yields "build".
    return names.count(standardized.substr(slash + 1)) > 0;
}

}  // namespace vorlo::GitWarningPolicy
