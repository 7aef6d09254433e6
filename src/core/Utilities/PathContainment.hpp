#pragma once

#include <string>
#include <string_view>

// Text tests on paths that every scan and every removal relies on. Paths are
// compared as exact, case-sensitive texts.
namespace vorlo::PathContainment {

// The standardised form of a path: absolute (a relative path is taken from the
// current folder), "." and ".." segments removed, repeated slashes folded, no
// trailing slash ("/" stays "/"). No link is resolved.
std::string standardized(std::string_view path);
// Whether `standardized` would give the path back as it is.
bool isStandardized(std::string_view path);

// The standardised path with every symbolic link resolved. A path that cannot
// be resolved (it does not exist) comes back standardised but otherwise
// unchanged.
std::string resolved(std::string_view path);

// True when `path` begins with `root` followed by "/" (a root that already ends
// in "/" is used as it is). A path equal to the root is not inside it.
bool isInside(std::string_view path, std::string_view root);

// The path equals the root, or lies inside it.
bool isSameOrInside(std::string_view path, std::string_view root);

// Whether the path, below the home folder, passes through a symbolic link; the
// home folder itself is not tested, the final item is. True for any path
// outside the home folder. An item that cannot be examined (missing) counts as
// no link.
bool containsSymlinkComponent(std::string_view path, std::string_view home);

// Whether `path`, with its links resolved, stays inside `root` (or is the root,
// with `includingRoot`). The root itself must have no link below the home
// folder and must resolve to its own text.
bool staysInside(std::string_view root, std::string_view path, std::string_view home,
                 bool includingRoot);

}  // namespace vorlo::PathContainment
