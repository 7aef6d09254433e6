#include "core/Apps/AppFolderSummary.hpp"

#include <algorithm>

#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

bool listHolds(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string name(const std::string& path, AppFolderSummary::Kind kind,
                 const std::map<std::string, std::string>& driveNames, const std::string& home) {
    switch (kind) {
        case AppFolderSummary::Kind::builtIn:
            if (path == home || PathText::beginsWith(path, home + "/")) {
                std::string shown = "~";
                return shown.append(path, home.size());
            }
            return path;
        case AppFolderSummary::Kind::drive: {
            if (const auto found = driveNames.find(path); found != driveNames.end()) {
                return found->second;
            }
            return PathText::lastComponent(path.substr(0, path.rfind('/')));
        }
        case AppFolderSummary::Kind::added:
            break;
    }
    return PathText::lastComponent(path);
}

}  // namespace

AppFolderSummary AppFolderSummary::make(const std::vector<std::string>& appPaths,
                                        const std::vector<std::string>& roots,
                                        const std::set<std::string>& builtIn,
                                        const std::vector<std::string>& added,
                                        const std::map<std::string, std::string>& driveNames,
                                        const std::string& home) {
    std::map<std::string, int> counts;
    for (const auto& app : appPaths) {
        const std::string* best = nullptr;
        for (const auto& root : roots) {
            if (PathText::beginsWith(app, root + "/") &&
                (best == nullptr || root.size() > best->size())) {
                best = &root;
            }
        }
        if (best != nullptr) {
            ++counts[*best];
        }
    }
    std::vector<std::string> paths;
    for (const auto* list : {&roots, &added}) {
        for (const auto& path : *list) {
            if (!listHolds(paths, path)) {
                paths.push_back(path);
            }
        }
    }
    AppFolderSummary summary;
    for (const auto& path : paths) {
        const Kind kind = builtIn.count(path)      ? Kind::builtIn
                          : listHolds(added, path) ? Kind::added
                                                   : Kind::drive;
        const int count = counts.count(path) ? counts[path] : 0;
        if (count == 0 && kind != Kind::added) {
            continue;
        }
        summary.folders.push_back(
            Folder{path, name(path, kind, driveNames, home), kind, count, listHolds(roots, path)});
    }
    return summary;
}

bool AppFolderSummary::isWorthShowing() const {
    return std::any_of(folders.begin(), folders.end(), [](const Folder& folder) {
        return folder.kind == Kind::added || (folder.kind == Kind::drive && folder.appCount > 0);
    });
}

}  // namespace vorlo
