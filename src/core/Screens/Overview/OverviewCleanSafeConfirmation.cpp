/*
 * Turns the store's current figures into the text and rows of the question before a clean; nothing
 * is moved here. The title's total and each row's safe bytes come from the store, while the
 * breakdown only supplies the category size a row is set against.
 */
#include "core/Screens/Overview/OverviewCleanSafeConfirmation.hpp"

#include "core/Screens/Overview/OverviewCategoryStyle.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

OverviewCleanSafeConfirmation OverviewCleanSafeConfirmation::make(
    VorloStore& store, const OverviewBreakdown& breakdown) {
    OverviewCleanSafeConfirmation view;
    view.title = Bundle::localizedFormat("Move %@ to the Trash?",
                                         {formatBytes(store.safeRecoverableBytes())});
    view.detail = Bundle::localizedString(
        "Only items marked Safe. They rebuild when needed, and you can put anything back from "
        "the Trash.");
    for (OverviewCategory category : {OverviewCategory::appCaches, OverviewCategory::devTools}) {
        const std::optional<std::int64_t> safe = store.safeCleanupBytes(category);
        // A category with no safe figure, or one of 0, gets no row, so the rows can be empty while
        // title and detail are still filled.
        if (!safe || *safe <= 0) {
            continue;
        }
        view.rows.push_back(
            {category, OverviewCategoryStyle::name(category),
             OverviewCategoryStyle::symbol(category), OverviewCategoryStyle::tileColor(category),
             *safe, formatBytes(*safe),
             Bundle::localizedFormat(" of %@", {formatStorageBytes(breakdown.bytes(category))})});
    }
    return view;
}

}  // namespace vorlo
