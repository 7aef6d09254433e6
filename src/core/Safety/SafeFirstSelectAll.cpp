/*
 * Builds the translated titles of the select-all control and of its Check First link.
 */
#include "core/Safety/SafeFirstSelectAll.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::SafeFirstSelectAllTexts {

std::string title(bool safeFirstUntilAllSelected) {
    return Bundle::localizedString(safeFirstUntilAllSelected ? "Select All Safe" : "Select All");
}

std::string checkFirstLinkTitle(bool hasSafeEntries, std::int64_t count, std::int64_t bytes) {
    std::string verb = Bundle::localizedString(hasSafeEntries ? "Also select" : "Select");
    // The arguments fill the placeholders in order; the count is passed as text although its
    // placeholder is %lld.
    return Bundle::localizedFormat("%@ %lld Check First items (%@)",
                                   {verb, std::to_string(count), formatBytes(bytes)});
}

}  // namespace vorlo::SafeFirstSelectAllTexts
