/*
 * Lists the user's running applications by matching processes against two sources: the programs
 * named in desktop entries, then the main programs of app bundles. Both passes fill the same maps
 * keyed by pid, and a final pass drops processes whose parent belongs to the same app. Each listed
 * app carries its process handle, which a later quit request goes through.
 */
#include "platform/DesktopApplications/DesktopApplications.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/DesktopEntry/DesktopEntry.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ProcessTable/ListedProcess.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace fs = std::filesystem;

namespace vorlo {

namespace {

// What a desktop entry contributes to a listed app; the program name is the key of the map that
// holds it.
struct Entry {
    std::string name;
    bool isRegular = true;
};

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program an "Exec" line starts: the file name of its first word.
std::string execProgram(const std::string& exec) {
    const auto words = DesktopEntry::execArguments(exec);
    return words ? baseName(words->front()) : std::string();
}

// The "[Desktop Entry]" group of one file: its program and entry, when it
// starts an application.
std::optional<std::pair<std::string, Entry>> readEntry(const fs::path& file) {
    // Missing keys read as empty text, so a file without Type or Exec is passed over. Hidden drops
    // the entry, while NoDisplay keeps it and only marks it as not regular.
    auto keys = DesktopEntry::readGroup(file.string(), "Desktop Entry");
    if (keys["Type"] != "Application" || keys["Exec"].empty() || keys["Hidden"] == "true") {
        return std::nullopt;
    }
    const std::string program = execProgram(keys["Exec"]);
    if (program.empty()) {
        return std::nullopt;
    }
    return std::pair<std::string, Entry>{program, Entry{keys["Name"], keys["NoDisplay"] != "true"}};
}

// Programs by file name; the first folder that names a program wins.
std::map<std::string, Entry> desktopEntries() {
    std::map<std::string, Entry> entries;
    for (const auto& folder : LinuxDesktopApplications::entryFolders()) {
        std::error_code ec;
        // Errors go to `ec` instead of being thrown: a folder that is missing or becomes
        // unreadable ends its own walk, and the next folder is still read.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".desktop") {
                continue;
            }
            if (auto entry = readEntry(it->path())) {
                // emplace leaves an existing key alone, which is what gives earlier folders
                // precedence.
                entries.emplace(std::move(entry->first), std::move(entry->second));
            }
        }
    }
    return entries;
}

}  // namespace

std::vector<std::string> LinuxDesktopApplications::entryFolders() {
    std::vector<std::string> folders;
    // The user's own folder comes first, so its entries win over the system-wide ones for the same
    // program.
    if (auto data = StandardFolders::applicationSupport()) {
        folders.push_back(*data + "/applications");
    }
    folders.push_back(Locations::resolve("/usr/local/share/applications"));
    folders.push_back(Locations::resolve("/usr/share/applications"));
    return folders;
}

std::vector<RunningDesktopApp> LinuxDesktopApplications::running() const {
    const auto entries = desktopEntries();
    const int uid = static_cast<int>(::getuid());
    std::map<int, RunningDesktopApp> apps;
    // Which app each process belongs to, to leave out an app's own children.
    std::map<int, std::string> appOf;
    std::map<int, int> parentOf;
    for (const auto& process : ProcessTable::live().processes()) {
        if (process.uid != uid) {
            continue;
        }
        // Recorded before the entry lookup, for every process of this user, whether or not it
        // turns out to be an app.
        parentOf[process.pid] = process.parentPid;
        std::string program = baseName(process.executablePath);
        auto entry = entries.find(program);
        // The executable's file name may differ from the command, as when "/usr/lib/foo/foo-bin"
        // was started as "foo"; the first argument is then tried. `program` keeps the name that
        // matched, since the child check compares it.
        if (entry == entries.end() && !process.arguments.empty()) {
            program = baseName(process.arguments.front());
            entry = entries.find(program);
        }
        if (entry == entries.end()) {
            continue;
        }
        auto listed = ProcessTable::live().listed(process.pid, process.startTime);
        if (!listed) {
            continue;  // ended while being listed
        }
        appOf[process.pid] = program;
        RunningDesktopApp app;
        app.pid = process.pid;
        app.process = std::move(*listed);
        if (!entry->second.name.empty()) {
            app.localizedName = entry->second.name;
        }
        app.isRegular = entry->second.isRegular;
        apps[process.pid] = app;
    }
    for (const auto& bundled : Workspace::shared().runningApplications()) {
        // A bundle's other programs (its agent, its helpers) are not the app.
        if (!bundled.isMainProgram) {
            continue;
        }
        const auto info = ProcessTable::live().process(bundled.pid);
        auto listed = ProcessTable::live().listed(bundled.pid, bundled.startTime);
        // The owner is checked here as well, because this list comes from another source than the
        // loop above.
        if (!info || info->uid != uid || !listed) {
            continue;
        }
        parentOf[bundled.pid] = info->parentPid;
        // Replaces any program name set by the first loop, so processes of one bundle compare
        // equal by path.
        appOf[bundled.pid] = bundled.bundlePath;
        RunningDesktopApp app;
        app.pid = bundled.pid;
        app.process = std::move(*listed);
        app.bundleIdentifier = bundled.bundleIdentifier;
        const auto bundleInfo = Workspace::bundleInfo(bundled.bundlePath);
        if (bundleInfo && bundleInfo->displayName) {
            app.localizedName = bundleInfo->displayName;
        } else {
            // Without a display name the folder's name serves: "/opt/Foo.app" gives "Foo".
            app.localizedName = fs::path(bundled.bundlePath).stem().string();
        }
        // Overwrites the whole record that a desktop entry may have made for this pid, so one
        // process is not listed twice.
        apps[bundled.pid] = app;
    }
    std::vector<RunningDesktopApp> result;
    for (const auto& [pid, app] : apps) {
        // If 100, its child 120 and grandchild 130 all run the same program, only 100 stays: 130
        // is compared with appOf, which still holds the dropped 120. Only the direct parent is
        // looked at, so a different program in between keeps the lower process listed.
        const auto parent = appOf.find(parentOf[pid]);
        if (parent != appOf.end() && parent->second == appOf[pid]) {
            continue;
        }
        result.push_back(app);
    }
    return result;
}

bool LinuxDesktopApplications::requestQuit(const RunningDesktopApp& app) const {
    // Goes through the process as listed rather than app.pid, which may have been reused since.
    return app.process.requestQuit();
}

const DesktopApplications& DesktopApplications::live() {
    static const LinuxDesktopApplications applications;
    return applications;
}

}  // namespace vorlo
