/*
 * Checks whether a folder about to be deleted can be rebuilt, judged by the marker and lock files
 * near it. One entry point finds the rules by folder name; the other is given the artefact kind
 * and uses only that kind's rules. Both are run against real files in temporary projects.
 */
#include <gtest/gtest.h>

#include "core/Developer/ReinstallSafetyEvaluator.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;
using Status = ReinstallSafetyStatus;

TEST(ReinstallSafety, LooksForTheRulesMarkersAndLockfilesBesideTheFolder) {
    struct Case {
        std::string folder;
        std::vector<std::string> besideIt;
        Status expected;
    };
    // A rule's requirements must all be met, but one lockfile out of several is enough:
    // node_modules needs package.json plus, for example, yarn.lock. The folder name is compared
    // without regard to case. notApplicable means that there is no requirement to check, which is
    // different from one that is not met.
    const std::vector<Case> cases = {
        {"node_modules", {"package.json", "yarn.lock"}, Status::reinstallable},
        {"NODE_MODULES", {"package.json", "pnpm-lock.yaml"}, Status::reinstallable},
        {"node_modules", {"package.json"}, Status::missingLockfile},
        // Without the rebuild marker the rule's requirement is unmet as well.
        {"node_modules", {"yarn.lock"}, Status::missingLockfile},
        {"node_modules", {}, Status::missingLockfile},
        // A marker and no lockfile to ask for.
        {".next", {"package.json"}, Status::reinstallable},
        // Lockfiles alone.
        {"Pods", {"Podfile.lock"}, Status::reinstallable},
        {"Pods", {"Podfile"}, Status::missingLockfile},
        // Rules with neither list say nothing.
        {".pytest_cache", {"pyproject.toml"}, Status::notApplicable},
        {"cache-of-my-own", {"package.json", "yarn.lock"}, Status::notApplicable},
    };
    for (const auto& c : cases) {
        TempDir project;
        for (const auto& name : c.besideIt) {
            project.writeFile(name, "");
        }
        std::string folder = project.makeDir(c.folder);
        EXPECT_EQ(ReinstallSafetyEvaluator::evaluateByFolderNameDeleting(folder), c.expected)
            << c.folder << " beside " << c.besideIt.size() << " files";
    }
}

TEST(ReinstallSafety, MarkersMayLieAboveTheParent) {
    TempDir project;
    project.writeFile("package.json", "{}");
    // The parent of .vite is node_modules, which has no package.json; the marker is found one
    // level higher, in the project.
    std::string vite = project.makeDir("node_modules/.vite");
    EXPECT_EQ(ReinstallSafetyEvaluator::evaluateByFolderNameDeleting(vite), Status::reinstallable);
    EXPECT_EQ(ReinstallSafetyEvaluator::evaluate(DeletableArtifactKind::viteCache, vite),
              Status::reinstallable);
}

TEST(ReinstallSafety, AKnownKindUsesOnlyItsOwnRules) {
    TempDir project;
    project.writeFile("pubspec.yaml", "");
    std::string build = project.makeDir("build");
    // The marker pubspec.yaml is there but the lockfile is not, so one of the two requirements is
    // still open.
    EXPECT_EQ(ReinstallSafetyEvaluator::evaluate(DeletableArtifactKind::flutterBuild, build),
              Status::missingLockfile);
    project.writeFile("pubspec.lock", "");
    EXPECT_EQ(ReinstallSafetyEvaluator::evaluate(DeletableArtifactKind::flutterBuild, build),
              Status::reinstallable);
    // The same folder, now asked about as node_modules: the pubspec files do not count for that
    // kind, although they satisfied the Flutter rule just before. The path here also ends in a
    // slash.
    EXPECT_EQ(ReinstallSafetyEvaluator::evaluate(DeletableArtifactKind::nodeModules, build + "/"),
              Status::missingLockfile);
}
