/*
 * Judges whether a build folder could be restored, from the files that sit around it on disk. Both
 * entry points only pick catalogue rules, one by kind and one by folder name, and then share
 * `status`, which checks those rules against the folder's parent. A single satisfied rule settles
 * the answer.
 */
#include "core/Developer/ReinstallSafetyEvaluator.hpp"

#include <filesystem>
#include <vector>

#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Utilities/DirectoryListingMemo.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::ReinstallSafetyEvaluator {

namespace {

using PathText::asciiLowercased;
using PathText::lastComponent;

// A name the walk's listing of the folder lacks is not looked for.
bool anyExists(const std::string& folder, const std::vector<std::string>& names) {
    const std::string base = PathContainment::standardized(folder);
    for (const auto& name : names) {
        if (DirectoryListingMemo::leadsToItem(base, name)) {
            return true;
        }
    }
    return false;
}

// A rule needs one of its rebuild markers if it lists some, and one of its lockfiles if it lists
// some. A rule listing neither is passed over, so a set of only such rules ends as
// `notApplicable`.
ReinstallSafetyStatus status(const std::vector<const ProjectArtifactRule*>& rules,
                             const std::string& artifactPath) {
    if (rules.empty()) {
        return ReinstallSafetyStatus::notApplicable;
    }
    std::string artifact = PathContainment::standardized(artifactPath);
    auto slash = artifact.find_last_of('/');
    // For "/p/app/.vite" the parent is "/p/app"; for "/x", where the only slash is at 0, it is
    // "/".
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : artifact.substr(0, slash);
    bool unmetRequirement = false;
    for (const auto* rule : rules) {
        if (!rule->rebuildMarkers.empty()) {
            if (!anyExists(parent, rule->rebuildMarkers)) {
                // Remembered rather than returned, as a later rule may still be met.
                unmetRequirement = true;
                continue;
            }
            if (rule->lockfiles.empty() || anyExists(parent, rule->lockfiles)) {
                return ReinstallSafetyStatus::reinstallable;
            }
            unmetRequirement = true;
        } else if (!rule->lockfiles.empty()) {
            if (anyExists(parent, rule->lockfiles)) {
                return ReinstallSafetyStatus::reinstallable;
            }
            unmetRequirement = true;
        }
    }
    return unmetRequirement ? ReinstallSafetyStatus::missingLockfile
                            : ReinstallSafetyStatus::notApplicable;
}

}  // namespace

ReinstallSafetyStatus evaluate(DeletableArtifactKind artifactKind,
                               const std::string& artifactPath) {
    std::vector<const ProjectArtifactRule*> rules;
    for (const auto& rule : ProjectArtifactCatalog::rules(artifactKind)) {
        rules.push_back(&rule);
    }
    return status(rules, artifactPath);
}

// Compares last components without regard to ASCII case, so "/p/.VITE" picks a rule for
// "node_modules/.vite"; rules of several kinds may be collected.
ReinstallSafetyStatus evaluateByFolderNameDeleting(const std::string& path) {
    std::string name = asciiLowercased(lastComponent(PathContainment::standardized(path)));
    std::vector<const ProjectArtifactRule*> rules;
    for (const auto& rule : ProjectArtifactCatalog::rules()) {
        if (asciiLowercased(lastComponent(rule.folder)) == name) {
            rules.push_back(&rule);
        }
    }
    return status(rules, path);
}

}  // namespace vorlo::ReinstallSafetyEvaluator
