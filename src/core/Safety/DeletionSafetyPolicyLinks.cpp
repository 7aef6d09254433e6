#include "core/Safety/DeletionSafetyPolicyLinks.hpp"

#include <chrono>

#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Developer/PlaywrightBuildScanPolicy.hpp"
#include "platform/MainActor/MainActor.hpp"

// The gate's steps that other policies decide, each with the arguments the
// gate passes: the current date, no Android context (built from the process
// environment when needed), no scan access (found out when needed), and a
// recent Playwright read reused only on the main thread.
namespace vorlo::DeletionSafetyPolicy::links {

bool isAppModelCachePath(const std::string& path, const std::string& home) {
    return AIModelScanPolicy::isAppModelCachePath(path, home);
}
bool isMacOSInstallLeftoverEntry(const std::string& path) {
    return MacOSInstallLeftovers::isEntryPath(path, MacOSInstallLeftovers::root());
}
bool isOldToolVersionPath(const std::string& path, const std::string& home) {
    return OldToolVersionScanPolicy::isWhitelistedPath(path, home);
}
bool oldToolVersionRefusesOffer(const std::string& path, const std::string& home) {
    return OldToolVersionScanPolicy::refusesDeletion(path, home, std::chrono::system_clock::now());
}
bool isPlaywrightBuildPath(const std::string& path, const std::string& home) {
    return PlaywrightBuildScanPolicy::buildRoot(path, home).has_value();
}
bool playwrightRefusesDeletion(const std::string& path, const std::string& home) {
    return PlaywrightBuildScanPolicy::refusesDeletion(path, home, std::chrono::system_clock::now(),
                                                      std::nullopt, MainActor::isOnMainThread());
}

}  // namespace vorlo::DeletionSafetyPolicy::links
