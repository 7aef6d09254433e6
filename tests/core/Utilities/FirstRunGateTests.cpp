/*
 * Checks how the first launch is told from a later one and how a login-item launch is remembered.
 * The gate reads stored defaults and a support folder, then writes its verdict back into the same
 * defaults, so a later call finds the flag and changes nothing. The login-item record is static
 * state shared by the whole process.
 */
#include <gtest/gtest.h>

#include "core/Utilities/FirstRunGate.hpp"
#include "core/Utilities/LaunchContext.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {
// A fixed moment passed to resolve, so the stored date can be compared exactly.
const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
}

TEST(FirstRunGate, TheFirstLaunchDecidesFromStoredKeysThenSupportFiles) {
    struct Case {
        std::vector<std::string> storedKeys;
        std::vector<std::string> supportFiles;
        FirstRunGate::Decision decision;
    };
    const std::vector<Case> cases = {
        {{}, {}, FirstRunGate::Decision::freshInstall},
        {{"appearance.mode"}, {}, FirstRunGate::Decision::returningUser},
        {{"sort.appCaches", "unrelated"}, {}, FirstRunGate::Decision::returningUser},
        {{"unrelated"}, {"excluded_paths.json"}, FirstRunGate::Decision::returningUser},
        {{}, {"ai_cache.json"}, FirstRunGate::Decision::returningUser},
        {{}, {"other.json"}, FirstRunGate::Decision::freshInstall},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The launch argument is present in each case, and the first still counts as a fresh
        // install: an argument alone is no sign of earlier use.
        UserDefaults defaults(dir / "defaults.json", {"-filter.appCaches", "x"});
        for (const auto& key : c.storedKeys) {
            defaults.setString(key, "x");
        }
        for (const auto& file : c.supportFiles) {
            dir.writeFile("support/" + file, "{}");
        }
        EXPECT_EQ(FirstRunGate::resolve(defaults, dir / "support", "1.4", now), c.decision);
        const bool returning = c.decision == FirstRunGate::Decision::returningUser;
        // The flag is written for both verdicts: true spares a returning user the onboarding,
        // false leaves it to be done.
        EXPECT_EQ(defaults.object("hasCompletedOnboarding"), nlohmann::json(returning));
        EXPECT_EQ(defaults.stringForKey("install.firstSeenVersion"), "1.4");
        EXPECT_EQ(defaults.dateForKey("install.firstSeenAt"), now);
    }
}

TEST(FirstRunGate, ARecordedOnboardingFlagLeavesEverythingAsItWas) {
    // A recorded false counts as recorded too; what matters is that the flag exists, not its
    // value.
    for (bool recorded : {false, true}) {
        TempDir dir;
        UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("hasCompletedOnboarding", recorded);
        defaults.setString("install.firstSeenVersion", "0.9");
        EXPECT_EQ(FirstRunGate::resolve(defaults, std::nullopt, "1.4", now),
                  FirstRunGate::Decision::alreadyRecorded);
        EXPECT_EQ(defaults.stringForKey("install.firstSeenVersion"), "0.9");
        EXPECT_FALSE(defaults.object("install.firstSeenAt"));
        EXPECT_EQ(FirstRunGate::hasCompletedOnboarding(defaults), recorded);
    }
    EXPECT_EQ(FirstRunGate::priorUsageKeys().size(), 23u);
}

TEST(LaunchContext, ALoginItemLaunchOnceSeenStaysRecorded) {
    // An unknown or negative answer leaves the record unset, and once it is true neither can clear
    // it. The first checks need a process in which no login-item launch has been captured yet.
    LaunchContext::captureLaunchKind(std::nullopt);
    EXPECT_FALSE(LaunchContext::launchedAsLoginItem());
    LaunchContext::captureLaunchKind(false);
    EXPECT_FALSE(LaunchContext::launchedAsLoginItem());
    LaunchContext::captureLaunchKind(true);
    EXPECT_TRUE(LaunchContext::launchedAsLoginItem());
    LaunchContext::captureLaunchKind(false);
    LaunchContext::captureLaunchKind(std::nullopt);
    EXPECT_TRUE(LaunchContext::launchedAsLoginItem());

    EXPECT_TRUE(LaunchContext::shouldSuppressInitialWindow(true, true, true));
    // Masks 0 to 6 cover the combinations with at least one false. Mask 5, for example, is true,
    // false, true.
    for (int mask = 0; mask < 7; ++mask) {
        EXPECT_FALSE(
            LaunchContext::shouldSuppressInitialWindow(mask & 1, (mask & 2) != 0, (mask & 4) != 0));
    }
}
