#pragma once

#include <functional>
#include <string>

namespace vorlo {

class UserDefaults;

// Brings the file managers' "Uninstall with Glimbrook" entries up to date
// once per build of the app.
namespace ServicesMenuRegistration {

constexpr const char* registeredBuildKey = "servicesRegisteredForBuild";

// "<CFBundleShortVersionString> (<CFBundleVersion>)", "0" for each one missing.
std::string currentBuild();

// Unless in a hosted run, or `build` was registered before: runs
// `refreshRegistry`, then remembers `build`.
void refreshIfNeeded(UserDefaults& defaults, const std::string& build,
                     const std::function<void()>& refreshRegistry);

}  // namespace ServicesMenuRegistration
}  // namespace vorlo
