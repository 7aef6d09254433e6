/*
 * Decides whether a launch belongs to a new or a returning user and stores the answer, so that the
 * decision is made once per set of defaults. The stored keys are examined first, then the data
 * folder, and nothing is written until both have been consulted. What counts as earlier use is set
 * by the two name lists, so dropping a name makes users with no other trace look new.
 */
#include "core/Utilities/FirstRunGate.hpp"

#include <filesystem>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo::FirstRunGate {
namespace {

bool hasSupportFiles(const std::optional<std::string>& folder) {
    if (!folder) {
        return false;
    }
    for (const auto& name : supportFilenames()) {
        // The error_code overload does not throw, so a file that cannot be examined counts as
        // absent.
        std::error_code ec;
        if (std::filesystem::is_regular_file(*folder + "/" + name, ec)) {
            return true;
        }
    }
    return false;
}

}  // namespace

const std::set<std::string>& priorUsageKeys() {
    static const std::set<std::string> keys = {
        "totalRecoveredBytes",
        "lastScanCompletedAt",
        "lastScanSafeRecoverableBytes",
        "appearance.mode",
        "developerMode.enabled",
        "devTools.stalenessThreshold",
        "scheduledClean.enabled",
        "scheduledClean.enabledAt",
        "scheduledClean.frequency",
        "ScheduledCleaningRegistrar.lastOutcome",
        "ScheduledCleaningRegistrar.lastGraceSweep",
        "ScheduledCleaningRegistrar.lastFailedAttempt",
        "cleanCompletion.lastShownTimeQuip",
        "largeFiles.minSizeMB",
        "filter.appCaches",
        "filter.devTools",
        "filter.largeFiles",
        "filter.largeFiles.size",
        "filter.largeFiles.lastUsed",
        "sort.appCaches",
        "sort.devTools",
        "sort.largeFiles",
        "onboarding.pendingCelebration",
    };
    return keys;
}

const std::vector<std::string>& supportFilenames() {
    static const std::vector<std::string> names = {"cleanup_history.json", "user_overrides.json",
                                                   "excluded_paths.json", "ai_cache.json"};
    return names;
}

Decision resolve(UserDefaults& defaults, const std::optional<std::string>& supportDirectory,
                 const std::string& appVersion, std::chrono::system_clock::time_point now) {
    const auto keys = defaults.storedKeys();
    bool earlierUse = false;
    // The loop goes on after finding earlier use, because the onboarding key may come later in the
    // list and overrides it.
    for (const auto& key : keys) {
        if (key == onboardingKey) {
            return Decision::alreadyRecorded;
        }
        earlierUse = earlierUse || priorUsageKeys().contains(key);
    }
    // The disk is looked at only when the keys proved nothing.
    if (!earlierUse) {
        earlierUse = hasSupportFiles(supportDirectory);
    }
    // The key is written even when the value is false, since its presence is what ends later calls
    // early. A fresh install stores false: the next resolve on these defaults gives
    // alreadyRecorded, while hasCompletedOnboarding still answers false.
    defaults.setBool(onboardingKey, earlierUse);
    defaults.setString("install.firstSeenVersion", appVersion);
    defaults.setDate("install.firstSeenAt", now);
    return earlierUse ? Decision::returningUser : Decision::freshInstall;
}

std::optional<std::string> defaultSupportDirectory() {
    return AppSupportFolder::url();
}

std::string currentAppVersion() {
    return Bundle::infoValue("CFBundleShortVersionString").value_or("unknown");
}

bool hasCompletedOnboarding(const UserDefaults& defaults) {
    return defaults.boolForKey(onboardingKey);
}

}  // namespace vorlo::FirstRunGate
