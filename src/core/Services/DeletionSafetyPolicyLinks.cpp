#include "core/Services/DeletionSafetyPolicyLinks.hpp"

// The policies for model caches, old tool versions, browser builds and macOS
// installer leftovers join the gate with their own files. Until then the gate
// admits none of those paths (the cautious answer for an allow-list) and
// refuses none of them live.
namespace vorlo::DeletionSafetyPolicy::links {

bool isAppModelCachePath(const std::string&, const std::string&) {
    return false;
}
bool isMacOSInstallLeftoverEntry(const std::string&) {
    return false;
}
bool isOldToolVersionPath(const std::string&, const std::string&) {
    return false;
}
bool oldToolVersionRefusesOffer(const std::string&, const std::string&) {
    return false;
}
bool isPlaywrightBuildPath(const std::string&, const std::string&) {
    return false;
}
bool playwrightRefusesDeletion(const std::string&, const std::string&) {
    return false;
}

}  // namespace vorlo::DeletionSafetyPolicy::links
