/*
 * Checks how a DevTool row gets its identity and equality, and how the staleness threshold is read
 * from stored preferences. Identity is built from the key and the normalized, sorted paths, while
 * equality also covers the listed path order and the selection flag. A restored row takes its
 * saved normalized paths as given instead of computing them again. The threshold cases store one
 * raw value after another in the same defaults object, so each replaces the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "core/Developer/DevTool.hpp"
#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

// Everything but key, paths and selection is fixed, so two rows built here can differ in those
// three alone.
DevTool makeTool(std::string key, std::vector<std::string> paths, bool selected = false) {
    return DevTool(std::move(key), "Tool", std::move(paths), 0, {}, FolderSizing::distantPast,
                   selected, true, SafetyInfo{SafetyLevel::safe, "h", "e", "", std::nullopt},
                   ReinstallSafetyStatus::notApplicable);
}

}  // namespace

TEST(DevTool, IdentityFollowsKeyAndSortedStandardizedPaths) {
    const DevTool a = makeTool("npm-cache", {"/h/b", "/h/a"});
    const DevTool b = makeTool("npm-cache", {"/h/a", "/h/b"});
    EXPECT_EQ(a.id(), "dev:npm-cache:/h/a|/h/b");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);  // the listed order is still part of the row

    const DevTool dotted = makeTool("k", {"/h/x/../y/", "/h//z"});
    EXPECT_EQ(dotted.standardizedPaths(), (std::vector<std::string>{"/h/y", "/h/z"}));
    EXPECT_EQ(dotted.paths().front(), "/h/x/../y/");
    EXPECT_EQ(dotted.id(), "dev:k:/h/y|/h/z");

    const DevTool empty = makeTool("k", {});
    EXPECT_EQ(empty.id(), "dev:k:");
    EXPECT_EQ(empty.primaryOverridePath(), std::nullopt);
    EXPECT_EQ(dotted.primaryOverridePath(), "/h/x/../y/");
}

TEST(DevTool, RestoringKeepsSavedTextsAndUnselects) {
    // Normalizing /h/x/../y would give /h/y, so getting /saved/as/is back shows that the saved
    // text is used untouched.
    const DevTool restored = DevTool::restoring(
        "k", "Tool", {"/h/x/../y"}, {"/saved/as/is"}, 42, {{"/saved/as/is", 42}},
        FolderSizing::distantPast, true, SafetyInfo{}, ReinstallSafetyStatus::reinstallable);
    EXPECT_EQ(restored.standardizedPaths(), std::vector<std::string>{"/saved/as/is"});
    EXPECT_EQ(restored.id(), "dev:k:/saved/as/is");
    EXPECT_FALSE(restored.isSelected);
    EXPECT_EQ(restored.sizeBytes, 42);
}

TEST(DevTool, SelectionChangesEqualityButNotIdentity) {
    DevTool a = makeTool("k", {"/h/a"});
    DevTool b = a;
    b.isSelected = true;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    // The second a collapses into the first, while b stays separate despite its equal id: three
    // insertions, two elements.
    std::unordered_set<DevTool> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

TEST(DevToolsStalenessOption, ThresholdReadsRawDays) {
    vorlo::testing::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    EXPECT_EQ(devToolsStalenessThresholdDays(defaults), 180);  // nothing stored
    struct Case {
        nlohmann::json stored;
        int expected;
    };
    // A number that is no offered option, such as 45, falls back to 180, but 0 stays 0 and text
    // that is not a number also reads as 0.
    const Case cases[] = {{30, 30}, {730, 730}, {45, 180}, {0, 0}, {"abc", 0}, {365, 365}};
    for (const auto& c : cases) {
        defaults.set(kDevToolsStalenessThresholdKey, c.stored);
        EXPECT_EQ(devToolsStalenessThresholdDays(defaults), c.expected) << c.stored.dump();
    }
    EXPECT_EQ(devToolsStalenessOptionFromRawValue(90), DevToolsStalenessOption::days90);
    EXPECT_EQ(devToolsStalenessOptionFromRawValue(2), std::nullopt);
}
