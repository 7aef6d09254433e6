#pragma once

#include <optional>
#include <string>

// What the privileged helper can tell of a requested path from its text alone:
// nothing here looks at the file system, so a refusal says nothing of what
// lies there.
namespace vorlo::HelperRequestPath {

// The error number the path is refused with, or nothing when it may go on to
// the location rules: EINVAL for a path that holds a NUL or is not in its
// standard form (relative, "." or ".." segments, repeated or trailing
// slashes), ENAMETOOLONG for a name past NAME_MAX or a path past PATH_MAX.
std::optional<int> refusal(const std::string& path);

// A path, or any other text a peer chose, for a log line: control bytes,
// NUL and newline among them, and the backslash as "\xNN", so the line shows
// the whole text and no text writes a line of its own.
std::string loggable(const std::string& path);

}  // namespace vorlo::HelperRequestPath
