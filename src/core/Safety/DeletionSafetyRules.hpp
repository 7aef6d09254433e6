#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Safety/DeletionSafetyDecision.hpp"

// The deletion gate's decision as an ordered list of named rules, and the
// questions it asks of the feature areas (agent folders, editor storage, tool
// versions, browser builds, AI model stores, project artefacts, application
// caches). The feature answers are given to a `DeletionGate` when it is built;
// a gate without them admits nothing.
namespace vorlo {
class DeletionGate;
}

namespace vorlo::DeletionSafetyPolicy {

// A test on a standardized path, given the standardized home folder.
using PathTest = std::function<bool(const std::string& path, const std::string& home)>;
// A test on the path components below a folder (the components, the folder).
using FolderTest =
    std::function<bool(const std::vector<std::string>& components, const std::string& root)>;

struct FeatureRules {
    // Protecting: caches of local AI model stores.
    PathTest isAIModelStore;
    // Admitting: caches below an application's support folder, and the
    // caches of a Chromium user-data folder.
    FolderTest isApplicationSupportCache;
    FolderTest isChromiumUserDataCache;
    // Admitting: old versions of developer tools, downloaded browser builds,
    // editor workspace storage, agent leftovers, agent worktrees directly in
    // home, project artefacts (a project root strictly inside home), agent
    // worktrees inside projects.
    PathTest isOldToolVersion;
    PathTest isBrowserBuild;
    PathTest isEditorStorageEntry;
    PathTest isAgentLeftover;
    PathTest isAgentWorktreeInHome;
    PathTest isProjectArtifact;
    PathTest isAgentWorktreeInProject;
    // Live refusals of the offer: a project artefact that holds a refusing
    // marker, a tool version still in use, a browser build still in use.
    PathTest projectArtifactRefuses;
    PathTest oldToolVersionRefuses;
    PathTest browserBuildRefuses;
    // For the safety tiers: a path that looks like an agent's worktree.
    PathTest looksLikeAgentWorktree;

    // Every question has an answer.
    bool complete() const;
};

// One step of the decision: an answer, or nothing to pass the path on.
struct Rule {
    std::string name;
    std::function<std::optional<DeletionSafetyDecision>(const std::string& path,
                                                        const std::string& home)>
        answer;
};

// The decision and the rule that made it.
struct Verdict {
    DeletionSafetyDecision decision;
    std::string rule;
};

// The steps of the decision in their order, each feature step asking its answer
// in `features`; the steps that follow links ask `gate` where a path leads.
std::vector<Rule> ruleList(const FeatureRules& features, const DeletionGate& gate);

// The names of the steps, in the order the decision asks them.
std::vector<std::string> ruleNames();
// A gate's `explain` names the deciding rule: one of `ruleNames()`, "not
// allow-listed" when none answered, "not composed" when the gate has no
// feature answers, or "link target" when the place a link leads to refused.

}  // namespace vorlo::DeletionSafetyPolicy
