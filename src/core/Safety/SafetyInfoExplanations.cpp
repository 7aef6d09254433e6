/*
 * Builds a verdict by asking sources in order: the user's override, then the explanation database,
 * then a not-sure fallback. Project artefacts follow the same order, but without an override they
 * take only the texts from the database, while the level comes from the caller.
 */
#include "core/Safety/SafetyInfoExplanations.hpp"

#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/UserOverridesStore.hpp"

namespace vorlo::SafetyInfoExplanations {

SafetyInfo fromExplanationDatabase(const std::string& key, const std::string& friendlyFallback,
                                   const std::optional<std::string>& reinstallCommand,
                                   const std::optional<std::string>& path,
                                   const std::optional<std::string>& bundleResources) {
    // Without a path the override store is not consulted. An override returns at once, so
    // reinstallCommand is not applied on this route.
    if (path) {
        if (const auto entry = UserOverridesStore::read(*path)) {
            return UserOverridesStore::safetyInfo(*entry, friendlyFallback);
        }
    }
    if (const auto record = ExplanationDatabase::matchBundledDatabase(key)) {
        return ExplanationDatabase::safetyInfo(*record, reinstallCommand, bundleResources);
    }
    SafetyInfo info = ExplanationDatabase::safetyInfoForUnknownBundledLookup(friendlyFallback);
    info.reinstallCommand = reinstallCommand;
    return info;
}

SafetyInfo heldAtCheckFirst(SafetyInfo info, bool overridden) {
    // Only safe is lowered; medium and unknown are already at least as cautious and pass through.
    if (info.level != SafetyLevel::safe || overridden) {
        return info;
    }
    info.level = SafetyLevel::medium;
    return info;
}

SafetyInfo forStaleProjectArtifact(const std::string& key, const std::string& rowTag,
                                   const std::string& path,
                                   const std::optional<std::string>& reinstallCommand,
                                   SafetyLevel level, bool checkFirst) {
    // Reads the override once and hands it on, so the overload below works from that single
    // result.
    return forStaleProjectArtifact(key, rowTag, UserOverridesStore::read(path), reinstallCommand,
                                   level, checkFirst);
}

SafetyInfo forStaleProjectArtifact(const std::string& key, const std::string& rowTag,
                                   const std::optional<UserOverrideEntry>& userOverride,
                                   const std::optional<std::string>& reinstallCommand,
                                   SafetyLevel level, bool checkFirst) {
    if (userOverride) {
        SafetyInfo info = UserOverridesStore::safetyInfo(*userOverride, rowTag);
        // The override decides level and texts, but the command still comes from the caller.
        info.reinstallCommand = reinstallCommand;
        return info;
    }
    // No path is passed because the override has already been ruled out, which avoids a second
    // read of the store.
    SafetyInfo info = fromExplanationDatabase(key, rowTag, reinstallCommand, std::nullopt);
    info.reinstallCommand = reinstallCommand;
    // Replaces the level that came with the database record. With safe and checkFirst set, the
    // step below then turns it into medium.
    info.level = level;
    if (checkFirst) {
        // False is correct here, since an overridden path has returned above.
        info = heldAtCheckFirst(std::move(info), false);
    }
    return info;
}

}  // namespace vorlo::SafetyInfoExplanations
