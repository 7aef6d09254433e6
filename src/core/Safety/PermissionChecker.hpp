#pragma once

#include <functional>
#include <string_view>

namespace vorlo {

// The Full Disk Access probe.
struct PermissionChecker {
    // Whether the platform guards the privacy folders at all; where it does not
    // the answer is always full access. The live platform answer by default.
    std::function<bool()> platformGuardsPrivacyFolders;

    PermissionChecker();

    // Touches the file system on every call: the privacy database in the home
    // folder or the system's, else the three probe folders of the home folder
    // ("Library/Safari", "Library/Containers", "Library/Application Support")
    // must all list. Anything that cannot be opened counts as no access.
    bool hasFullDiskAccess() const;

    // Whether the folder can be listed (an empty folder can; a missing or
    // forbidden one cannot).
    static bool canList(std::string_view path);
};

}  // namespace vorlo
