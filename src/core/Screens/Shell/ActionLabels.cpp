/*
 * Builds the visible and the spoken wording from one count and an optional byte size; a count of
 * zero or below gives the inactive title and no suffix.
 */
#include "core/Screens/Shell/ActionLabels.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AnimatedDeleteActionLabel {

std::string title(const std::string& inactiveTitle, const std::string& activeTitle,
                  std::int64_t selectedCount) {
    return selectedCount > 0 ? activeTitle : inactiveTitle;
}

std::optional<std::string> selectionSuffix(std::int64_t selectedCount,
                                           std::optional<std::int64_t> selectedBytes) {
    // A known size of zero still gets a suffix: the test asks whether a size is present, not
    // whether it is positive.
    if (selectedCount <= 0 || !selectedBytes) {
        return std::nullopt;
    }
    return " (" + formatBytes(*selectedBytes) + ")";
}

std::string accessibilityTitle(const std::string& inactiveTitle, const std::string& activeTitle,
                               std::int64_t selectedCount,
                               std::optional<std::int64_t> selectedBytes) {
    if (selectedCount < 1) {
        return inactiveTitle;
    }
    // Three items of unknown size read as the active title followed by ", 3 selected".
    const std::string amount =
        selectedBytes ? formatBytes(*selectedBytes) : std::to_string(selectedCount);
    return activeTitle + ", " + amount + Bundle::localizedString(" selected");
}

}  // namespace vorlo::AnimatedDeleteActionLabel
