#pragma once

#include <string>
#include <vector>

namespace vorlo::FileReveal {

// Shows the items selected in the desktop's file manager
// (org.freedesktop.FileManager1 "ShowItems" on the session bus). When no file
// manager answers, the folder that holds the first item is opened with
// xdg-open instead. Returns at once; callable from any thread.
void show(const std::vector<std::string>& paths);

// "file://" followed by the path with every byte outside the URI's unreserved
// characters and "/" percent-encoded.
std::string fileURI(const std::string& path);

}  // namespace vorlo::FileReveal
