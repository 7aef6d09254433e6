#pragma once

#include <optional>
#include <string>

namespace vorlo {

// The absolute path with every symbolic link, "." and ".." resolved, exactly
// as realpath(3) gives it; nothing when that fails, with errno set as
// realpath sets it (ENOENT for a missing part or a dangling link, ELOOP,
// EACCES, ENOTDIR, ENAMETOOLONG). Cheaper than realpath, which asks every
// part of the path whether it is a link. Inside a RealPathMemo, a path asked
// again gets the memo's answer.
std::optional<std::string> realPath(const std::string& path);

}  // namespace vorlo
