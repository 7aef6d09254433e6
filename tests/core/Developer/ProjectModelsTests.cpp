/*
 * Fixes the text forms and value behaviour of the project model types. The enum tests compare raw
 * values, tags and display names with literal texts and turn each raw value back into its enum, so
 * a renamed value shows up here. Other tests cover choosing a package manager from lockfiles,
 * totals and equality of artefacts and groups, and the JSON form of the stored enums. Unknown text
 * gives nullopt from the lookup functions but an exception from the JSON conversion.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "core/Developer/ProjectModels.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

TEST(ProjectModels, ArtifactKindRawValuesAreExactAndRoundTrip) {
    EXPECT_EQ(allDeletableArtifactKinds().size(), 42u);
    std::set<std::string_view> raws;
    for (auto kind : allDeletableArtifactKinds()) {
        EXPECT_EQ(deletableArtifactKindFromRawValue(rawValue(kind)), kind);
        raws.insert(rawValue(kind));
    }
    EXPECT_EQ(raws.size(), 42u);  // no two kinds share a raw value

    EXPECT_EQ(deletableArtifactKindFromRawValue("Pods"), DeletableArtifactKind::pods);
    // Raw values are matched exactly, including case: "Pods" is known and "pods" is not.
    EXPECT_EQ(deletableArtifactKindFromRawValue("pods"), std::nullopt);
    // Several kinds use a folder called target, but the plain raw value belongs to the Rust one;
    // Maven's is "maven-target", which keeps the two apart.
    EXPECT_EQ(deletableArtifactKindFromRawValue("target"), DeletableArtifactKind::target);
    EXPECT_EQ(rowTag(DeletableArtifactKind::target), "Rust build");
    EXPECT_EQ(rawValue(DeletableArtifactKind::mavenTarget), "maven-target");
    EXPECT_EQ(explanationKey(DeletableArtifactKind::dotGradle), "gradle-cache");
    EXPECT_EQ(explanationKey(DeletableArtifactKind::unrealDerivedData), "unreal-derived-data");
    EXPECT_EQ(rowTag(DeletableArtifactKind::dotnetObj), ".NET intermediate");
}

TEST(ProjectModels, ProjectTypeNames) {
    EXPECT_EQ(allProjectTypes().size(), 23u);
    for (auto type : allProjectTypes()) {
        EXPECT_EQ(projectTypeFromRawValue(rawValue(type)), type);
    }
    EXPECT_EQ(displayName(ProjectType::gradleJVM), "Gradle");
    EXPECT_EQ(displayName(ProjectType::androidGradle), "Android");
    EXPECT_EQ(displayName(ProjectType::composer), "PHP");
    EXPECT_EQ(displayName(ProjectType::bundler), "Ruby");
    EXPECT_EQ(displayName(ProjectType::swiftPackage), "Swift Package");
    // The lookup takes raw values and compares case, so a capitalised name is not accepted.
    EXPECT_EQ(projectTypeFromRawValue("Node"), std::nullopt);
}

TEST(ProjectModels, NodePackageManagerFollowsTheLockfiles) {
    struct Case {
        std::vector<std::string> files;
        NodePackageManager expected;
    };
    // When several lockfiles are present, pnpm wins over yarn and yarn over npm. Without any
    // lockfile the answer is npm, so there is always a command to give.
    const Case cases[] = {
        {{"pnpm-lock.yaml", "yarn.lock"}, NodePackageManager::pnpm},
        {{"yarn.lock", "package-lock.json"}, NodePackageManager::yarn},
        {{"package-lock.json"}, NodePackageManager::npm},
        {{"npm-shrinkwrap.json"}, NodePackageManager::npm},
        {{}, NodePackageManager::npm},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, since a lockfile left from an earlier one could win by
        // precedence.
        vorlo::testing::TempDir dir;
        for (const auto& file : c.files) {
            dir.writeFile(file, "");
        }
        EXPECT_EQ(detectNodePackageManager(dir.path()), c.expected) << c.files.size();
    }
    // A lockfile that is a folder still counts: any kind of item does.
    vorlo::testing::TempDir dir;
    dir.makeDir("yarn.lock");
    EXPECT_EQ(detectNodePackageManager(dir.path()), NodePackageManager::yarn);
    EXPECT_EQ(installCommand(NodePackageManager::pnpm), "pnpm install");
}

TEST(ProjectModels, GroupTotalsAndFieldEquality) {
    ProjectCacheArtifact a{DeletableArtifactKind::nodeModules,
                           "/p/app/node_modules",
                           "/p/app",
                           1000,
                           {},
                           true,
                           SafetyInfo{},
                           ReinstallSafetyStatus::reinstallable,
                           GitWorktreeStatus::clean,
                           std::nullopt};
    // A copy that differs in path, kind, size and selection, so the group holds two distinct
    // artefacts.
    ProjectCacheArtifact b = a;
    b.path = "/p/app/.next";
    b.kind = DeletableArtifactKind::nextBuild;
    b.sizeBytes = 2500;
    b.isSelected = false;
    ProjectGroup group{"app", "/p/app", {ProjectType::node}, {a, b}};
    // The total is 1000 + 2500 although b is not selected: selection does not affect it.
    EXPECT_EQ(group.totalBytes(), 3500);
    EXPECT_EQ(ProjectGroup{}.totalBytes(), 0);
    EXPECT_EQ(group.id(), "/p/app");
    EXPECT_EQ(a.id(), "/p/app/node_modules");
    EXPECT_EQ(a.formattedSize(), vorlo::formatBytes(1000));

    // The id is only the path, but equality looks at the other fields too. Two artefacts with the
    // same id still differ when selection or reason differs.
    ProjectCacheArtifact unselected = a;
    unselected.isSelected = false;
    EXPECT_NE(a, unselected);
    ProjectCacheArtifact withReason = a;
    withReason.checkFirstReason = ProjectCheckFirstReason::usedRecently;
    EXPECT_NE(a, withReason);
    // The reason feeds into the hash as well as into equality.
    EXPECT_NE(std::hash<ProjectCacheArtifact>{}(a), std::hash<ProjectCacheArtifact>{}(withReason));
    // Equal groups must hash alike for unordered containers to find them; the copy shows that the
    // hash depends on the contents, not on the object.
    EXPECT_EQ(std::hash<ProjectGroup>{}(group), std::hash<ProjectGroup>{}(ProjectGroup(group)));
}

TEST(ProjectModels, StoredEnumsCodeAsTheirRawTexts) {
    // The enum is written as a quoted JSON string, not as a number, so reordering the enumerators
    // does not change stored data.
    EXPECT_EQ(nlohmann::json(ReinstallSafetyStatus::missingLockfile).dump(), "\"missingLockfile\"");
    EXPECT_EQ(nlohmann::json("notApplicable").get<ReinstallSafetyStatus>(),
              ReinstallSafetyStatus::notApplicable);
    // Text that differs only in case is an error and is not mapped to some default status.
    EXPECT_THROW(nlohmann::json("MissingLockfile").get<ReinstallSafetyStatus>(),
                 nlohmann::json::exception);
    // A number is refused as well, even a small one that could be taken for an enumerator's
    // position.
    EXPECT_THROW(nlohmann::json(3).get<ReinstallSafetyStatus>(), nlohmann::json::exception);

    EXPECT_EQ(nlohmann::json(GitWorktreeStatus::dirty).dump(), "\"dirty\"");
    EXPECT_EQ(nlohmann::json("clean").get<GitWorktreeStatus>(), GitWorktreeStatus::clean);
    // The direct lookup reports an unknown text as nullopt, where the JSON conversion in the next
    // check throws.
    EXPECT_EQ(gitWorktreeStatusFromRawValue("Clean"), std::nullopt);
    EXPECT_THROW(nlohmann::json("modified").get<GitWorktreeStatus>(), nlohmann::json::exception);

    EXPECT_EQ(caseName(ProjectCheckFirstReason::tooBigToCheck), "tooBigToCheck");
    EXPECT_EQ(projectCheckFirstReasonFromCaseName("usedRecently"),
              ProjectCheckFirstReason::usedRecently);
    // The full sentence is compared, so any change to the wording or to the stated period has to
    // be made here too.
    EXPECT_EQ(summary(ProjectCheckFirstReason::usedRecently),
              "Worked on in the last 6 months, so Glimbrook won't clean it without asking.");
}
