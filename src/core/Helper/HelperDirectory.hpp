#pragma once

#include <optional>
#include <string>

// Directory paths opened by the privileged helper one component at a time from
// "/", never following a symbolic link, so that a folder swapped for a link
// under it is never entered.
namespace vorlo::HelperDirectory {

// A search-only descriptor of the directory at `path` (absolute, without "."
// or ".." or empty components); nothing when any component is a link, no
// directory or cannot be opened. The caller closes it.
std::optional<int> openWithoutFollowingSymlinks(const std::string& path);

}  // namespace vorlo::HelperDirectory
