#include "core/Apps/PrivilegedUninstall.hpp"

#include <sys/stat.h>

#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::PrivilegedUninstall {

namespace {

// The Trash the daemon moves into (the user's freedesktop Trash in the home
// folder); it refuses a Trash that is missing, so the app makes it first.
// Failures, such as folders that exist already, are for the daemon to judge.
void makeTrashFolders(const std::string& home) {
    std::string path = home;
    for (const char* part : {"/.local", "/share", "/Trash"}) {
        path += part;
        ::mkdir(path.c_str(), part[1] == 'T' ? 0700 : 0755);
    }
    ::mkdir((path + "/files").c_str(), 0700);
    ::mkdir((path + "/info").c_str(), 0700);
}

}  // namespace

PrivilegedMoveResult moveToTrash(const std::vector<std::string>& paths) {
    return moveToTrash(paths, PrivilegedHelperManager::shared(), StandardFolders::home());
}

PrivilegedMoveResult moveToTrash(const std::vector<std::string>& paths,
                                 PrivilegedHelperManager& manager, const std::string& home) {
    if (paths.empty()) {
        return {};
    }
    makeTrashFolders(home);
    if (auto result = manager.moveToTrash(paths)) {
        return *result;
    }
    PrivilegedMoveResult unavailable;
    unavailable.failed = paths;
    unavailable.helperAvailable = false;
    return unavailable;
}

}  // namespace vorlo::PrivilegedUninstall
