#pragma once

#include <string>
#include <string_view>
#include <vector>

// Steam's text files: the library list and the line tokens both parsers read.
namespace vorlo::SteamLibraryFolders {

// "<home>/Library/Application Support/Steam/steamapps/libraryfolders.vdf".
std::string vdfURL(const std::string& home);
// The absolute "path" values of the list, unescaped, each once, in file order.
std::vector<std::string> libraryRoots(std::string_view vdf);
// Each line's pieces: the quoted strings (an empty one included) and any
// other text than blanks; a line with one quoted key and one quoted value
// gives two tokens.
std::vector<std::vector<std::string>> lineTokens(std::string_view text);

}  // namespace vorlo::SteamLibraryFolders
