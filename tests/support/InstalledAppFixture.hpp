#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/MachOFixture.hpp"
#include "support/PropertyListFixture.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// An app bundle as an installer leaves it: "Contents/Info.plist" (XML) with
// the identifier and `info`'s extra keys, and a Mach-O executable in
// "Contents/MacOS" (signed when `signing` is given). Returns its path.
inline std::string writeInstalledApp(const TempDir& dir, const std::string& relative,
                                     const std::optional<std::string>& bundleID,
                                     const std::optional<MachOSigning>& signing = std::nullopt,
                                     nlohmann::json info = nlohmann::json::object()) {
    const std::string name = relative.substr(relative.rfind('/') + 1);
    const std::string executable = name.substr(0, name.rfind('.'));
    if (bundleID) {
        info["CFBundleIdentifier"] = *bundleID;
    }
    info["CFBundleExecutable"] = executable;
    writePropertyList(dir, relative + "/Contents/Info.plist", info, false);
    dir.writeFile(relative + "/Contents/MacOS/" + executable, thinMachO(signing));
    return dir / relative;
}

}  // namespace vorlo::testing
