#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers on paths and names that many scans and rules share. They
// work on the text alone: nothing is read from disk, no link is resolved.
namespace vorlo::PathText {

// Whether `text` begins (ends) with `prefix` (`suffix`), compared exactly.
bool beginsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// Whether the text holds a NUL byte. The system reads a path only up to its
// first NUL, so such a text names another item than it shows: every reader of
// paths from outside refuses it.
bool holdsNul(std::string_view text);

// The text with "A"-"Z" turned into "a"-"z"; every other byte (UTF-8 included)
// stays as it is.
std::string asciiLowercased(std::string_view text);
// The text with "a"-"z" turned into "A"-"Z", every other byte kept.
std::string asciiUppercased(std::string_view text);

// What follows the last "/" (the whole text when there is none). A trailing
// slash is not skipped: "/a/b/" gives "".
std::string lastComponent(std::string_view path);
// The last component of a path as a folder path names it: trailing slashes are
// skipped first, so "/a/b/" gives "b"; "/" (and "//") gives "".
std::string lastComponentIgnoringTrailingSlashes(std::string_view path);

// The text split on "/", empty pieces dropped: "/a//b/" gives {"a", "b"}.
std::vector<std::string> components(std::string_view path);
// The text split on "/" with every piece kept, empty ones included ("a//b/" gives
// "a", "", "b", "").
std::vector<std::string> componentsKeepingEmpty(std::string_view text);

// What follows the last "." of a name, or "" when the name has no "." or only
// begins with one (".zshrc").
std::string pathExtension(std::string_view name);
// The name without its last "." and what follows ("a.tar.gz" gives "a.tar",
// "name." gives "name"); a name without a "." or with only a leading one
// stays as it is.
std::string deletingExtension(std::string_view name);

}  // namespace vorlo::PathText
