#pragma once

#include <string>
#include <string_view>
#include <vector>

// The privileged helper's fixed rules on what it may move, whoever asks: a
// direct entry of one of twelve leftover folders, an app bundle within reach
// of "/Applications" or the user's own "Applications", or an entry of the
// macOS installer's data folder once that folder is a leftover. System
// folders are read through the locations table.
namespace vorlo::VorloHelperConstants {

// The daemon's service name, version and approval right.
inline constexpr const char* serviceName = "local.glimbrook.vavez.orvell.helper";
inline constexpr const char* version = "8";
inline constexpr const char* removalRightName =
    "local.glimbrook.vavez.orvell.helper.remove-admin-locked-app";

// Paths relative to the user's home folder, in order.
const std::vector<std::string>& userLeftoverRelativeRoots();
// Absolute system folders, in order.
const std::vector<std::string>& systemLeftoverRoots();

// The twelve roots: the user's nine (under the standardized home folder), then
// the three system roots, all standardized.
std::vector<std::string> leftoverRoots(const std::string& homeDirectory);

// Not a link and reached through none: the standardized path equals its
// link-resolved form, and the item itself is no symbolic link.
bool isFreeOfLinks(const std::string& path);

// A direct entry of a leftover root, or an app bundle reachable from
// "/Applications" or the home folder's "Applications"; never through a link.
bool isAllowedUninstallLocation(const std::string& path, const std::string& homeDirectory);

// A visible direct entry of the installer data folder other than "Locked
// Files"; never through a link.
bool isAllowedInstallLeftoverLocation(const std::string& path, const std::string& root);

bool isAllowedMoveSource(const std::string& path, const std::string& homeDirectory,
                         bool installLeftoverRuleHolds);

// The rule that asks for an administrator's credentials on every request.
struct RightDefinition {
    std::string className = "user";
    std::string group = "admin";
    bool authenticateUser = true;
    bool shared = false;
    int timeout = 0;
    bool allowRoot = false;
    bool sessionOwner = false;
    int tries = 10000;
    std::string comment;
    // Language ("" for the default) and prompt, in order.
    std::vector<std::pair<std::string, std::string>> defaultPrompt;
};
const RightDefinition& removalRightDefinition();

// The bundle's resources ship the right as a polkit action file (named after
// the right, ".policy"); the daemon's registration installs it.

}  // namespace vorlo::VorloHelperConstants
