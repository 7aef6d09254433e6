/*
 * Works out the used space left over once the sorted categories are subtracted, and phrases it for
 * one row. The size and share come from the breakdown alone; the phase only picks the detail line
 * and the shimmer.
 */
#include "core/Screens/Overview/OverviewEverythingElseRow.hpp"

#include <algorithm>

#include "core/Screens/Overview/OverviewCategoryStyle.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

OverviewEverythingElseRow OverviewEverythingElseRow::make(const OverviewBreakdown& breakdown,
                                                          EverythingElsePhase phase) {
    OverviewEverythingElseRow row;
    // Held at 0 for when the sorted bytes exceed the used ones.
    row.bytes = std::max<std::int64_t>(0, breakdown.usedBytes - breakdown.sortedBytes());
    // The share is of the whole disk, not of the used space: 400 used with 300 sorted on a disk of
    // 1000 gives 0.1.
    row.share =
        breakdown.totalBytes < 1
            ? 0
            : std::clamp(static_cast<double>(row.bytes) / static_cast<double>(breakdown.totalBytes),
                         0.0, 1.0);
    row.shareText = OverviewCategoryStyle::shareText(row.share);
    row.sizeText = formatStorageBytes(row.bytes);
    const bool busy =
        phase == EverythingElsePhase::waiting || phase == EverythingElsePhase::measuring;
    row.detail = Bundle::localizedString(
        busy ? "Measuring what it holds…"
             : "macOS, your documents and photos, and files Glimbrook doesn't sort");
    row.shimmers = phase == EverythingElsePhase::measuring;
    return row;
}

}  // namespace vorlo
