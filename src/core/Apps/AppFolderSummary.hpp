#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

// The app folders the app-folders popover lists, each with its name, kind,
// how many installed apps it holds and whether it is an app root now.
struct AppFolderSummary {
    enum class Kind { builtIn, drive, added };

    struct Folder {
        std::string path;
        std::string name;
        Kind kind = Kind::added;
        int appCount = 0;
        bool isAvailable = false;

        const std::string& id() const { return path; }
        friend bool operator==(const Folder&, const Folder&) = default;
    };

    std::vector<Folder> folders;

    // The roots, then the added folders (each path once); built-in and drive
    // folders without apps are left out, added ones never are. Each app counts
    // for the longest root that holds it. Pure.
    static AppFolderSummary make(const std::vector<std::string>& appPaths,
                                 const std::vector<std::string>& roots,
                                 const std::set<std::string>& builtIn,
                                 const std::vector<std::string>& added,
                                 const std::map<std::string, std::string>& driveNames,
                                 const std::string& home);

    // An added folder, or a drive folder with apps, is listed.
    bool isWorthShowing() const;

    friend bool operator==(const AppFolderSummary&, const AppFolderSummary&) = default;
};

}  // namespace vorlo
