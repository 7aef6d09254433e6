/*
 * Phrases the large-file count with the filter's size limit and, when the age filter has a span,
 * that span too.
 */
#include "core/Screens/Overview/OverviewLargeFilesLine.hpp"

#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/Utilities/CountedText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::OverviewLargeFilesLine {

std::string text(std::int64_t count, const LargeFileFilterSnapshot& filter) {
    const std::string size = LargeFileSizeThresholds::label(filter.size());
    const std::optional<std::string> span = LargeFileAgeThresholds::rowSpan(filter.age());
    const std::string n = std::to_string(count);
    // The singular texts leave out the count, so they pick size and span by position as arguments
    // 2 and 3. The texts for no files aren't passed a count, so plain order works there.
    if (span) {
        return count > 0
                   ? countedText(count, "1 file over %2$@ not used in %3$@",
                                 "%lld files over %@ not used in %@", {n, size, *span})
                   : Bundle::localizedFormat("No files over %@ not used in %@", {size, *span});
    }
    return count > 0 ? countedText(count, "1 file over %2$@", "%lld files over %@", {n, size})
                     : Bundle::localizedFormat("No files over %@", {size});
}

}  // namespace vorlo::OverviewLargeFilesLine
