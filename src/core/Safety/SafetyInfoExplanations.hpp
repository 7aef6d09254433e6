#pragma once

#include <optional>
#include <string>

#include "core/Safety/SafetyInfo.hpp"
#include "core/Safety/UserOverridesStore.hpp"

// Verdicts built from the explanation database, with the user's manual
// override of a path taking precedence. Every call reads the override store
// and the database (both guard their own state), so any thread may call.
namespace vorlo::SafetyInfoExplanations {

// The user's override of `path` (when a path is given and has one), with
// `friendlyFallback` as headline; otherwise the database's record for `key`
// (matched by name or alias, any case) with `reinstallCommand`; otherwise the
// not-sure verdict with `friendlyFallback` as headline and `reinstallCommand`.
// `bundleResources` names the resources whose string table translates the
// record (the app's own when nothing is given).
SafetyInfo fromExplanationDatabase(
    const std::string& key, const std::string& friendlyFallback,
    const std::optional<std::string>& reinstallCommand, const std::optional<std::string>& path,
    const std::optional<std::string>& bundleResources = std::nullopt);

// The verdict held at "Check First": unchanged when the user has an override
// for the path or when it is not `safe`; otherwise the same texts at `medium`.
SafetyInfo heldAtCheckFirst(SafetyInfo info, bool overridden);

// A project artefact's verdict: the explanation under `key` (`rowTag` as the
// fallback headline) with the reinstall command; without an override for
// `path` the given level, held at "Check First" when `checkFirst` is set.
// With an override, the override's level and texts (and the reinstall command).
SafetyInfo forStaleProjectArtifact(const std::string& key, const std::string& rowTag,
                                   const std::string& path,
                                   const std::optional<std::string>& reinstallCommand,
                                   SafetyLevel level, bool checkFirst);
// The same, given the path's override as the store held it (nothing: none).
SafetyInfo forStaleProjectArtifact(const std::string& key, const std::string& rowTag,
                                   const std::optional<UserOverrideEntry>& userOverride,
                                   const std::optional<std::string>& reinstallCommand,
                                   SafetyLevel level, bool checkFirst);

}  // namespace vorlo::SafetyInfoExplanations
