/*
 * Turns the figures of a finished clean into localized lines for display. Each figure is tested on
 * its own and a line with nothing to report stays unset, so a view can show exactly the lines that
 * hold a value.
 */
#include "core/Screens/Shell/CleanupReceiptSheet.hpp"

#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CountedText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

CleanupReceiptSheet CleanupReceiptSheet::make(const CleanupReceipt& receipt) {
    CleanupReceiptSheet sheet;
    sheet.title = Bundle::localizedString("Cleanup complete");
    if (receipt.movedCount >= 1) {
        // The byte total is optional while the count is not: three moved items of unknown size
        // give "3 items moved to Trash" and no size line.
        if (receipt.movedBytes) {
            sheet.movedBytesLine =
                Bundle::localizedFormat("%@ moved to Trash", {formatBytes(*receipt.movedBytes)});
        }
        sheet.movedCountLine =
            countedText(receipt.movedCount, "1 item moved to Trash", "%lld items moved to Trash",
                        {std::to_string(receipt.movedCount)});
    }
    // Independent of the moved count, so a clean that trashed nothing can still report freed
    // bytes.
    if (receipt.removedBytes >= 1) {
        sheet.removedDirectlyLine =
            Bundle::localizedFormat("%@ removed directly", {formatBytes(receipt.removedBytes)});
    }
    if (receipt.failedCount >= 1) {
        sheet.failedLine =
            countedText(receipt.failedCount, "1 item could not be moved",
                        "%lld items could not be moved", {std::to_string(receipt.failedCount)});
    }
    if (receipt.skippedCount >= 1) {
        sheet.skippedLine =
            Bundle::localizedFormat("%lld skipped", {std::to_string(receipt.skippedCount)});
    }
    if (receipt.recordingFailure) {
        sheet.unrecordedLine = VorloStore::unrecordedCleanNote(*receipt.recordingFailure);
    }
    return sheet;
}

}  // namespace vorlo
