/*
 * Generates, installs and removes the menu entries that let several file managers start the app on
 * selected items. The suffix of each entry path picks the format, and the same suffixes decide
 * whether the file must be executable. Installing builds the text and writes it through a
 * temporary file, while removal touches regular files only.
 */
#include "core/Screens/Shell/FileManagerServiceEntries.hpp"

#include <filesystem>
#include <fstream>

#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ShellQuoting.hpp"

namespace vorlo::FileManagerServiceEntries {

namespace fs = std::filesystem;

// The whole path is quoted, so a space does not split it. A dollar sign gets two backslashes: the
// first unescaping, of the string value, leaves one, which the Exec quoting then consumes.
std::string execProgram(const std::string& executable) {
    std::string quoted = "\"";
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += "\\\\";
        }
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// Examines the path itself without following links, so a symbolic link to a regular file does not
// count as an entry.
bool isEntryFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

bool write(const std::string& path, const std::string& text, bool executable) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const auto status = fs::symlink_status(path, ec);
    // Something else of that name (a folder, a link) is left alone.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return false;
    }
    // The temporary file sits in the target's folder so the rename stays on one file system and
    // replaces an old entry in one step.
    const std::string temporary = fs::path(path).parent_path() / ".glimbrook-entry.tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        // Flushing here brings out failures to open or write before the existing entry is
        // replaced. The enclosing block closes the file ahead of the rename.
        if (!out.flush()) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::permissions(temporary,
                    executable
                        ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec
                        : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read,
                    ec);
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// Any path without one of the two known suffixes gets the shell script, where "$@" passes each
// selected item as its own argument, spaces included.
std::string contents(const std::string& path, const std::string& executable) {
    if (PathText::endsWith(path, ".desktop")) {
        return "[Desktop Entry]\nType=Service\nMimeType=inode/directory;\n"
               "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\nActions=uninstallWithVorlo\n\n"
               "[Desktop Action uninstallWithVorlo]\nName=" +
               std::string(menuTitle) + "\nIcon=edit-delete\nExec=" + execProgram(executable) +
               " %U\n";
    }
    if (PathText::endsWith(path, ".nemo_action")) {
        return "[Nemo Action]\nName=" + std::string(menuTitle) +
               "\nIcon-Name=edit-delete\nSelection=notnone\nExtensions=dir;\nExec=" +
               execProgram(executable) + " %F\n";
    }
    // GNOME's file manager hands the selection as arguments.
    return "#!/bin/sh\nexec " + shellQuoted(executable) + " \"$@\"\n";
}

bool apply(bool enabled, const std::string& executable,
           const std::vector<std::string>& entryFiles) {
    bool reached = true;
    for (const auto& entry : entryFiles) {
        if (enabled) {
            const bool script = !PathText::endsWith(entry, ".desktop") &&
                                !PathText::endsWith(entry, ".nemo_action");
            // The write stands left of the && so that it still runs after an earlier entry has
            // failed. In the removal branch, an entry that is already absent counts as reached.
            reached = write(entry, contents(entry, executable), script) && reached;
        } else if (isEntryFile(entry)) {
            std::error_code ec;
            reached = fs::remove(entry, ec) && reached;
        }
    }
    return reached;
}

}  // namespace vorlo::FileManagerServiceEntries
