#include "core/Apps/AppFolderPaths.hpp"

#include <algorithm>

#include "core/Apps/AppFolders.hpp"
#include "platform/Volumes/MountTable.hpp"

namespace vorlo {

AppFolderPaths AppFolderPaths::read(const std::string& home) {
    AppFolderPaths paths;
    for (const auto& root : AppFolders::builtInRoots(home)) {
        paths.builtIn.insert(root);
    }
    paths.roots = AppFolders::roots(home);
    for (const auto& folder : AppFolders::pickedFolders()) {
        paths.added.push_back(folder.path);
    }
    for (const auto& root : paths.roots) {
        if (paths.builtIn.count(root) ||
            std::find(paths.added.begin(), paths.added.end(), root) != paths.added.end()) {
            continue;
        }
        if (auto name = MountTable::volumeName(root.substr(0, root.rfind('/')))) {
            paths.driveNames[root] = *name;
        }
    }
    return paths;
}

}  // namespace vorlo
