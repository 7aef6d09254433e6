#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>

// What the privileged helper can tell of a requested path from its text alone:
// nothing here looks at the file system, so a refusal says nothing of what
// lies there.
namespace vorlo::HelperRequestPath {

// The system's limit on a path, its terminating NUL counted (so the longest
// path it takes is one byte shorter): a request path that reaches it is
// refused before anything else of it is read.
inline constexpr std::size_t systemPathLimit = PATH_MAX;

// The most bytes of one text a peer chose that a log line shows. A path a
// real request names is shorter (the limit macOS itself keeps for a path is
// 1024 bytes), so it is logged whole and stays easy to find; only a text
// made to fill the log is cut.
inline constexpr std::size_t loggedTextBytes = 1024;

// The error number the path is refused with, or nothing when it may go on to
// the location rules: ENAMETOOLONG for a path that reaches systemPathLimit,
// then EINVAL for a path that holds a NUL or is not in its standard form
// (relative, "." or ".." segments, repeated or trailing slashes), and
// ENAMETOOLONG for a name past NAME_MAX.
std::optional<int> refusal(const std::string& path);

// A path, or any other text a peer chose, for a log line: control bytes,
// NUL and newline among them, the backslash and every byte that is not part
// of well-formed UTF-8 as "\xNN", so no text writes a line of its own or
// garbles the log's text; cut past loggedTextBytes with "…(cut, N bytes)",
// N the whole text's length, so no text fills the log.
std::string loggable(const std::string& text);

}  // namespace vorlo::HelperRequestPath
