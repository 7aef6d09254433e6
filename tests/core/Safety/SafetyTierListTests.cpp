#include <gtest/gtest.h>

#include "core/Composition/Composition.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/SafetyTierList.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

struct Case {
    std::string name;
    std::optional<std::string> path;
    std::optional<SafetyLevel> expected;
};

constexpr auto safe = SafetyLevel::safe;
constexpr auto medium = SafetyLevel::medium;

}  // namespace

TEST(SafetyTierList, RatesFolderNames) {
    const std::vector<Case> cases = {
        {"node_modules", std::nullopt, safe},
        {"NODE_Modules", std::nullopt, safe},
        {"Code Cache", std::nullopt, safe},
        {".dart_tool", std::nullopt, safe},
        // Bundle-identifier prefixes, any case.
        {"com.google.Chrome", std::nullopt, safe},
        {"com.google.Chrome.helper.Renderer", std::nullopt, safe},
        {"COM.MICROSOFT.TEAMS2", std::nullopt, safe},
        // The check-first set needs equality.
        {"com.apple.Photos", std::nullopt, medium},
        {"COM.APPLE.PHOTOS", std::nullopt, medium},
        {"com.apple.Photos.extra", std::nullopt, std::nullopt},
        {"com.example.Updater.ShipIt", std::nullopt, safe},
        {"x.SHIPIT", std::nullopt, safe},
        {"ShipIt.old", std::nullopt, std::nullopt},
        {"stale-browser-framework", std::nullopt, medium},
        {"node_modules2", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    const DeletionGate gate(Composition::liveSafetyRules());
    for (const auto& c : cases) {
        EXPECT_EQ(SafetyTierList::evaluate(c.name, c.path, gate), c.expected) << c.name;
    }
}

TEST(SafetyTierList, PathTestsComeBeforeTheName) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path());
    const std::string support = home / "Library/Application Support";
    home.writeFile("Library/Application Support/Chat/Local State", "{}");
    home.makeDir("Library/Application Support/Chat/DawnCache");
    home.makeDir("Library/Application Support/Plain/DawnCache");

    const std::vector<Case> cases = {
        // Inside a Service Worker folder nothing is said, whatever the name...
        {"node_modules", support + "/Chat/Service Worker/CacheStorage/node_modules", std::nullopt},
        {"GPUCache", support + "/Chat/service worker/GPUCache", std::nullopt},
        // ...but the Service Worker folder itself is judged by its name.
        {"node_modules", support + "/Chat/Service Worker", safe},
        // Through or at a known cache folder, whatever the folder's own name.
        {"anything", home / "x/GPUCache/anything", safe},
        {"GPUCache", home / "x/GPUCache", safe},
        {"reports", support + "/App/Crashpad/completed/reports", safe},
        // A Chromium app's cache in Application Support (the app folder has
        // Chromium's markers); the same name elsewhere says nothing.
        {"DawnCache", support + "/Chat/DawnCache", safe},
        {"DawnCache", support + "/Plain/DawnCache", std::nullopt},
        {"DawnCache", std::nullopt, std::nullopt},
        {"index", home / "Library/Caches/Spotlight/index", medium},
        {"cache", home / "Library/Caches/com.apple.Spotlight.extra/cache", medium},
        {"1.2", "/Applications/Foo.app/Contents/Frameworks/Bar.framework/Versions/1.2", medium},
        {"Versions", "/Applications/Foo.app/Contents/Frameworks/Bar.framework/Versions",
         std::nullopt},
        {"abc", home / ".cursor/projects/abc", medium},
        {"repo", home / ".codex/worktrees/abc/repo", medium},
        {"node_modules", home / "Projects/app/node_modules", safe},
        {"cache", home / "Projects/app/cache", std::nullopt},
        // The path is standardised before it is tested.
        {"x", home / "a/../GPUCache/./x/", safe},
    };
    const DeletionGate gate(Composition::liveSafetyRules());
    for (const auto& c : cases) {
        EXPECT_EQ(SafetyTierList::evaluate(c.name, c.path, gate), c.expected) << *c.path;
    }
    // The tests that need a feature area's answer ask the gate handed in: one
    // without answers says nothing of them.
    const DeletionGate unanswered;
    EXPECT_EQ(SafetyTierList::evaluate("DawnCache", support + "/Chat/DawnCache", unanswered),
              std::nullopt);
    EXPECT_EQ(SafetyTierList::evaluate("repo", home / ".codex/worktrees/abc/repo", unanswered),
              std::nullopt);
}
