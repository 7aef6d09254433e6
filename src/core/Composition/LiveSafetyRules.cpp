/*
 * Fills the table of questions that the deletion gate puts to the feature areas. Functions that
 * already fit a question are assigned directly; the rest are wrapped in lambdas that add, drop or
 * convert arguments. Building the table evaluates no rule: each one runs when it is called, with
 * the path and home it is given then.
 */
#include <chrono>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Developer/AgentWorktreeScanPolicy.hpp"
#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "core/Developer/EditorWorkspaceStoragePolicy.hpp"
#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Developer/PlaywrightBuildScanPolicy.hpp"
#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo::Composition {

// Each answer with the arguments the gate passes: the current date, no Android
// context (built from the process environment when needed), no scan access
// (found out when needed), and a recent browser-build read reused only on the
// main thread.
DeletionSafetyPolicy::FeatureRules liveSafetyRules() {
    DeletionSafetyPolicy::FeatureRules rules;
    rules.isAIModelStore = AIModelScanPolicy::isAppModelCachePath;
    rules.isApplicationSupportCache = CacheDiscoveryPaths::isApplicationSupportCachePath;
    rules.isChromiumUserDataCache = CacheDiscoveryPaths::isChromiumUserDataCachePath;
    rules.isOldToolVersion = OldToolVersionScanPolicy::isWhitelistedPath;
    // The policy returns the root of the build that holds the path, and only its presence matters
    // here: a root found means yes, no value means no.
    rules.isBrowserBuild = [](const std::string& path, const std::string& home) {
        return PlaywrightBuildScanPolicy::buildRoot(path, home).has_value();
    };
    rules.isEditorStorageEntry = EditorWorkspaceStoragePolicy::isEntryPath;
    rules.isAgentLeftover = CursorAgentLeftoverScanPolicy::isWhitelistedPath;
    rules.isAgentWorktreeInHome = AgentWorktreeScanPolicy::isWhitelistedHomeRootPath;
    rules.isProjectArtifact = ProjectArtifactCatalog::isAdmittedArtifactPath;
    rules.isAgentWorktreeInProject = AgentWorktreeScanPolicy::isWhitelistedProjectWorktreePath;
    // The question carries a home folder that this rule does not need; the unnamed parameter keeps
    // the signature the table expects.
    rules.projectArtifactRefuses = [](const std::string& path, const std::string&) {
        return ProjectArtifactCatalog::refusesArtifactDeletion(path);
    };
    // The clock is read inside the lambda because the gate can live as long as the app. A time
    // captured while the table is built would stay fixed and no longer match the age of what is
    // judged later.
    rules.oldToolVersionRefuses = [](const std::string& path, const std::string& home) {
        return OldToolVersionScanPolicy::refusesDeletion(path, home,
                                                         std::chrono::system_clock::now());
    };
    // The thread is also checked at the moment of the call, so the same gate can answer
    // differently on the main thread and on a scan's thread.
    rules.browserBuildRefuses = [](const std::string& path, const std::string& home) {
        return PlaywrightBuildScanPolicy::refusesDeletion(
            path, home, std::chrono::system_clock::now(), std::nullopt,
            MainActor::isOnMainThread());
    };
    rules.looksLikeAgentWorktree = AgentWorktreeScanPolicy::looksLikeAgentWorktreePath;
    return rules;
}

}  // namespace vorlo::Composition
