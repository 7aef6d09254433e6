#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorlo::FileReveal {

// Whether the desktop took a request: the file manager answered, or the
// opener ended well (or still runs after a few seconds, showing something).
// Called once, on a thread of the desktop layer's own.
using Outcome = std::function<void(bool taken)>;

// Shows the items selected in the desktop's file manager
// (org.freedesktop.FileManager1 "ShowItems" on the session bus). When no file
// manager answers, the folder that holds the first item is opened with
// xdg-open instead. Returns at once; callable from any thread.
void show(const std::vector<std::string>& paths, Outcome outcome = {});

// Opens the folder itself in the desktop's file manager
// (org.freedesktop.FileManager1 "ShowFolders"); when no file manager answers,
// with xdg-open. Returns at once; callable from any thread.
void openFolder(const std::string& folder, Outcome outcome = {});

// "file://" followed by the path with every byte outside the URI's unreserved
// characters and "/" percent-encoded.
std::string fileURI(const std::string& path);

}  // namespace vorlo::FileReveal
