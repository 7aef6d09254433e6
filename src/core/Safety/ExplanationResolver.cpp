/*
 * Asks its sources one after another and returns at the first answer, so a later source cannot
 * change the verdict of an earlier one. Overrides and database records bring their own texts,
 * while a tier answer is only a level and gets its standard text from tierSafetyInfo. The same
 * function supplies the final fallback.
 */
#include "core/Safety/ExplanationResolver.hpp"

#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/SafetyTierList.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::ExplanationResolver {

const std::string& unsureExplanation() {
    static const std::string text = Bundle::localizedString(
        "We could not identify this folder. We recommend leaving it alone.");
    return text;
}

SafetyInfo tierSafetyInfo(SafetyLevel level, const std::string& headline) {
    SafetyInfo info;
    info.level = level;
    info.headline = headline;
    // The switch has no default: a level added to the enum needs its own case, or its explanation
    // stays as SafetyInfo initialises it.
    switch (level) {
        case SafetyLevel::safe:
            info.explanation = Bundle::localizedString(
                "This is a known cache folder that apps or developer tools recreate "
                "automatically.");
            break;
        case SafetyLevel::medium:
            info.explanation = Bundle::localizedString(
                "This folder may involve synced or user-facing app data. Deleting it can be safe, "
                "but it may cause inconvenience.");
            break;
        case SafetyLevel::unknown:
            info.explanation = unsureExplanation();
            break;
    }
    return info;
}

SafetyInfo initialSafetyForCacheFolder(const std::string& folderName,
                                       const std::string& friendlyHeadline,
                                       const std::optional<std::string>& path,
                                       const DeletionGate& gate) {
    // Overrides are looked up by location, so without a path this step is skipped and the folder
    // name has to decide.
    if (path) {
        if (auto entry = UserOverridesStore::read(*path)) {
            return UserOverridesStore::safetyInfo(*entry, friendlyHeadline);
        }
    }
    if (auto record = ExplanationDatabase::matchBundledDatabase(folderName)) {
        return ExplanationDatabase::safetyInfo(*record);
    }
    if (auto level = SafetyTierList::evaluate(folderName, path, gate)) {
        return tierSafetyInfo(*level, friendlyHeadline);
    }
    // When no source answers, the level is `unknown`, so a folder nobody recognised is not
    // presented as safe.
    return tierSafetyInfo(SafetyLevel::unknown, friendlyHeadline);
}

}  // namespace vorlo::ExplanationResolver
