#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Safety/ScanAccess.hpp"

// The privacy-protected folders of the user's home that the system guards
// unless the app has Full Disk Access, and the link-aware test of whether a
// path can be read without that access. Stateless and reentrant.
namespace vorlo::ProtectedLocations {

// The eight media caches, relative to the home folder.
const std::vector<std::string>& mediaCacheRoots();
// The ten privacy folders followed by the media caches (18 entries), relative
// to the home folder. Built once.
const std::vector<std::string>& homeRelativeRoots();

// The standardised home path, "/" and each entry of homeRelativeRoots().
std::vector<std::string> rootPaths(std::string_view home);

// The plain roots, followed by the same roots under the link-resolved home
// folder when that differs.
std::vector<std::string> resolvedRootPaths(std::string_view home);

// Case-insensitive: the path equals one of the roots or lies below it.
bool isPath(std::string_view path, const std::vector<std::string>& roots);

// The fully link-resolved path when neither it nor any step of its resolution
// lies in a protected root; nothing otherwise (also after more than eight links).
std::optional<std::string> readablePath(std::string_view path, std::string_view home);

struct ReadablePath {
    std::optional<std::string> path;
    // The resolution ended at one of the other roots.
    bool stoppedAtOther = false;
};

// As above, but the resolution also ends at any path in `otherRoots` (tested
// before the protected roots), which it reports with `stoppedAtOther`.
ReadablePath readablePath(std::string_view path, std::string_view home,
                          const std::vector<std::string>& otherRoots);

// True with `full`; with `limited`, whether readablePath gives a path.
bool isReadable(std::string_view path, ScanAccess access, std::string_view home);

// Whether the lexically normalised path is (or lies in) one of rootPaths(home),
// case-insensitively. No link is resolved.
bool contains(std::string_view path, std::string_view home);

}  // namespace vorlo::ProtectedLocations
