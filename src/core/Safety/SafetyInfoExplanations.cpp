#include "core/Safety/SafetyInfoExplanations.hpp"

#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/UserOverridesStore.hpp"

namespace vorlo::SafetyInfoExplanations {

SafetyInfo fromExplanationDatabase(const std::string& key, const std::string& friendlyFallback,
                                   const std::optional<std::string>& reinstallCommand,
                                   const std::optional<std::string>& path,
                                   const std::optional<std::string>& bundleResources) {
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

SafetyInfo heldAtCheckFirst(SafetyInfo info, const std::string& path) {
    if (info.level != SafetyLevel::safe || UserOverridesStore::read(path)) {
        return info;
    }
    info.level = SafetyLevel::medium;
    return info;
}

SafetyInfo forStaleProjectArtifact(const std::string& key, const std::string& rowTag,
                                   const std::string& path,
                                   const std::optional<std::string>& reinstallCommand,
                                   SafetyLevel level, bool checkFirst) {
    SafetyInfo info = fromExplanationDatabase(key, rowTag, reinstallCommand, path);
    info.reinstallCommand = reinstallCommand;
    if (UserOverridesStore::read(path)) {
        return info;
    }
    info.level = level;
    if (checkFirst) {
        info = heldAtCheckFirst(std::move(info), path);
    }
    return info;
}

}  // namespace vorlo::SafetyInfoExplanations
