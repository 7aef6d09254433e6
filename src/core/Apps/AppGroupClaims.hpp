#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/CodeSignature.hpp"
#include "core/Apps/DriveAppMemory.hpp"
#include "core/Apps/InstalledApp.hpp"

namespace vorlo {

// Which app groups the apps that stay installed still claim (their code and
// the code nested in it), so that a group container shared with a surviving
// app is left in place.
struct AppGroupClaims {
    // An installed app's id, or a remembered drive app's bundle path -> its
    // app groups, lower case. Only apps that claim a group have an entry.
    std::map<std::string, std::set<std::string>> groupsByAppID;

    using SignatureReader = std::function<std::optional<CodeSignature>(const std::string&)>;

    // Nothing is read unless the leftovers hold a group container. Remembered
    // drive apps claim the groups recorded for them, attached or not; a
    // signature that cannot be read claims nothing.
    static AppGroupClaims gather(const std::vector<InstalledApp>& survivors,
                                 bool leftoversHoldGroupContainers,
                                 const SignatureReader& readSignature = CodeSignature::read,
                                 const std::vector<DriveAppMemory::Entry>& remembered = {});

    // The app claims the group (compared in lower case).
    bool app(const InstalledApp& app, const std::string& group) const;
};

}  // namespace vorlo
