#pragma once

#include <string>
#include <vector>

namespace vorlo {

// The file managers' "Uninstall with Glimbrook" entries: a service menu of
// KDE's file manager, a script of GNOME's and an action of Nemo's, each
// handing the selected items to the app's executable.
namespace FileManagerServiceEntries {

// The menu title every entry shows.
constexpr const char* menuTitle = "Uninstall with Glimbrook";

// A value of a desktop entry's Exec key: spaces, quotes and backslashes
// inside the program path are quoted as the desktop entry format asks.
std::string execProgram(const std::string& executable);

// Writes one entry whole, through a temporary file beside it; something else
// of that name (a folder, a link) is left alone and false answered.
bool write(const std::string& path, const std::string& text, bool executable);

// The three entries' texts, for the entry file at `path`, calling `executable`.
std::string contents(const std::string& path, const std::string& executable);

// Writes every entry (each whole, through a temporary file) or, when not
// `enabled`, removes the app's own entry files (nothing else of that name).
// True when every entry reached the wanted state.
bool apply(bool enabled, const std::string& executable, const std::vector<std::string>& entryFiles);

}  // namespace FileManagerServiceEntries
}  // namespace vorlo
