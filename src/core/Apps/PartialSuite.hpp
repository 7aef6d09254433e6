#pragma once

#include <string>

namespace vorlo {

// A suite that a removal would leave partly installed.
struct PartialSuite {
    enum class Kind {
        // The suite's uninstaller is among the apps being removed.
        uninstallerRemoved,
        // The uninstaller stays and some, not all, of the other apps go.
        someParts,
    };
    Kind kind = Kind::someParts;
    std::string groupName;
    std::string uninstallerName;
    std::string uninstallerURL;
    // How many of the suite's other apps are being removed, of how many.
    int pickedCount = 0;
    int totalCount = 0;

    friend bool operator==(const PartialSuite&, const PartialSuite&) = default;
};

}  // namespace vorlo
