#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

// A snapshot of the app folders as plain paths: the roots now, which are
// built in, every folder the user ever added, and the drives' names.
struct AppFolderPaths {
    std::vector<std::string> roots;
    std::set<std::string> builtIn;
    std::vector<std::string> added;
    // A drive root's path -> the name of the drive that holds it.
    std::map<std::string, std::string> driveNames;

    // Touches the disk like the roots do; run it off the main actor.
    static AppFolderPaths read(const std::string& home);

    friend bool operator==(const AppFolderPaths&, const AppFolderPaths&) = default;
};

}  // namespace vorlo
