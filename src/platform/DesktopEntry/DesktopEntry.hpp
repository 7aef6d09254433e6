#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files in the desktop-entry format (applications' ".desktop" entries, the
// desktop's ".thumbnailer" entries): their groups of keys, the quoting of an
// "Exec" line and the programs such a line names.
namespace vorlo::DesktopEntry {

// The most a file in this format is read up to. Entries lie in folders users
// and packages write, and a real one is small: a thumbnailer's is a few lines,
// and an application's with its name, comment and keywords translated into a
// hundred languages stays within a few tens of KiB.
inline constexpr std::size_t maxFileBytes = 256 * 1024;

// The keys of the group `name` ("Desktop Entry", "Thumbnailer Entry") in a
// file's text, with the escapes of their values (\s \n \t \r \\) resolved; of
// a key set twice the first counts. Empty when the text has no such group.
std::map<std::string, std::string> group(std::string_view text, std::string_view name);
// The same, read from a file; empty when it cannot be read or is no regular
// file of at most `maxFileBytes` (a FIFO, a device, a link to one).
std::map<std::string, std::string> readGroup(const std::string& file, std::string_view name);

// The words of an "Exec" value: separated by blanks; a word in double quotes
// may hold blanks, and there \" \` \$ \\ stand for the character after the
// backslash. Field codes ("%u") are left in place. Nothing when a quote is
// left open or the line has no word.
std::optional<std::vector<std::string>> execArguments(std::string_view exec);

// The file a program name starts: an absolute path as it is, else the first
// executable file of that name in the absolute folders of $PATH; nothing when
// it is not an executable file, and for a relative path with a slash
// ("bin/x"), which would depend on the app's working folder.
std::optional<std::string> findProgram(const std::string& name);

}  // namespace vorlo::DesktopEntry
