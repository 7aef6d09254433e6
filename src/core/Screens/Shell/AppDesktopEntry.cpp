/*
 * Builds the text of a desktop entry and writes it out; one table of actions feeds both the
 * Actions line and the action groups, so the two cannot disagree.
 */
#include "core/Screens/Shell/AppDesktopEntry.hpp"

#include "core/Screens/Shell/FileManagerServiceEntries.hpp"
#include "core/SelfUninstall/FinderServicePart.hpp"

namespace vorlo::AppDesktopEntry {

namespace {

// One action of the entry: its key, its title and the intent it runs.
struct Action {
    // Goes into the Actions line and into the group's heading, which must match for a launcher to
    // find the action.
    const char* key;
    const char* title;
    const char* intent;
};

constexpr Action actions[] = {
    {"scan-for-junk", "Scan for Junk", "scan"},
    {"clean-safe-junk", "Clean Safe Junk", "clean-safe"},
};

}  // namespace

std::optional<std::string> livePath() {
    return FinderServicePart::liveDesktopEntry();
}

std::string contents(const std::string& executable) {
    const std::string program = FileManagerServiceEntries::execProgram(executable);
    std::string keys;
    std::string groups;
    // The first row adds "scan-for-junk;" to the keys and a group whose Exec line ends in
    // "--intent scan".
    for (const auto& action : actions) {
        keys += std::string(action.key) + ";";
        groups += "\n[Desktop Action " + std::string(action.key) + "]\nName=" + action.title +
                  "\nExec=" + program + " --intent " + action.intent + "\n";
    }
    // Each group starts with its own newline, which leaves a blank line after the Actions line.
    return "[Desktop Entry]\nType=Application\nName=Glimbrook\n"
           "Comment=Clean up disk space and uninstall apps\n"
           "Icon=local.glimbrook.vavez.orvell.app\nExec=" +
           program +
           " %U\n"
           "MimeType=inode/directory;\nCategories=Utility;System;\nStartupNotify=true\n"
           "Actions=" +
           keys + "\n" + groups;
}

bool install(const std::string& path, const std::string& executable) {
    return FileManagerServiceEntries::write(path, contents(executable), false);
}

}  // namespace vorlo::AppDesktopEntry
