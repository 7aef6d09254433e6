#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// Several apps of one vendor in a folder of their own inside an app folder,
// often with the vendor's own uninstaller.
struct AppSuiteGroup {
    // The suite folder's path: a root and one folder (or "<root>/Utilities/<folder>").
    std::string id;
    // The folder's name.
    std::string name;
    // The members' ids, by ascending bundle path.
    std::vector<std::string> appIDs;
    // The member that uninstalls the suite, when one qualifies.
    std::optional<std::string> uninstallerID;

    const std::string& folderURL() const { return id; }
    friend bool operator==(const AppSuiteGroup&, const AppSuiteGroup&) = default;
};

}  // namespace vorlo
