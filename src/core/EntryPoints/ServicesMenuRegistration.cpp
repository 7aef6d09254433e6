/*
 * Runs the registry refresh when the stored build differs from the given one, as when "1.4 (52)"
 * becomes "1.4 (53)".
 */
#include "core/EntryPoints/ServicesMenuRegistration.hpp"

#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo::ServicesMenuRegistration {

std::string currentBuild() {
    return Bundle::infoValue("CFBundleShortVersionString").value_or("0") + " (" +
           Bundle::infoValue("CFBundleVersion").value_or("0") + ")";
}

void refreshIfNeeded(UserDefaults& defaults, const std::string& build,
                     const std::function<void()>& refreshRegistry) {
    if (TestHost::isActive() || defaults.stringForKey(registeredBuildKey) == build) {
        return;
    }
    refreshRegistry();
    // Stored only after the refresh returns, so one that throws is tried again next time.
    defaults.setString(registeredBuildKey, build);
}

}  // namespace vorlo::ServicesMenuRegistration
