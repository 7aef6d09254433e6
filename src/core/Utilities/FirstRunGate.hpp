#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

class UserDefaults;

// Decides, on the first launch that finds no onboarding record, whether the
// user has used the app before (so an upgrading user skips onboarding), and
// records the first-seen version and date.
namespace FirstRunGate {

// The stored key that records whether onboarding was completed (or skipped).
inline constexpr const char* onboardingKey = "hasCompletedOnboarding";

enum class Decision {
    // "hasCompletedOnboarding" was stored already; nothing was written.
    alreadyRecorded,
    // No record yet, but earlier use was found.
    returningUser,
    // No record yet and no earlier use.
    freshInstall,
};

// Stored keys whose presence proves earlier use.
const std::set<std::string>& priorUsageKeys();
// Files in the data folder whose presence proves earlier use, in order.
const std::vector<std::string>& supportFilenames();

// Only keys stored in `defaults` count (not registered defaults, not launch
// arguments). Without a record, writes "hasCompletedOnboarding" (whether
// earlier use was found), "install.firstSeenVersion" and "install.firstSeenAt".
Decision resolve(UserDefaults& defaults, const std::optional<std::string>& supportDirectory,
                 const std::string& appVersion, std::chrono::system_clock::time_point now);

// The app's data folder.
std::optional<std::string> defaultSupportDirectory();
// "CFBundleShortVersionString" of the app's bundle, "unknown" without one.
std::string currentAppVersion();
// The stored onboarding flag (false when absent).
bool hasCompletedOnboarding(const UserDefaults& defaults);

}  // namespace FirstRunGate
}  // namespace vorlo
