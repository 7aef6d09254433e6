#pragma once

#include <string>

#include "core/Developer/ProjectModels.hpp"

// Whether a project artefact or dependency folder can be rebuilt after it is
// removed, judged by the lockfiles and rebuild markers beside it. Reads the
// file system on every call and keeps nothing.
namespace vorlo::ReinstallSafetyEvaluator {

// For an artefact of a known kind, by that kind's rules.
ReinstallSafetyStatus evaluate(DeletableArtifactKind artifactKind, const std::string& artifactPath);

// For any folder, by the rules whose folder has the same name (any case).
ReinstallSafetyStatus evaluateByFolderNameDeleting(const std::string& path);

}  // namespace vorlo::ReinstallSafetyEvaluator
