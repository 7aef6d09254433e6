/*
 * Sums up a deletion report as a receipt, counting trashed items apart from directly removed
 * bytes.
 */
#include "core/Protection/CleanupReceipt.hpp"

namespace vorlo {

std::optional<CleanupReceipt> CleanupReceipt::make(const DeletionReport& report) {
    if (report.deletedItems.empty()) {
        return std::nullopt;
    }
    CleanupReceipt receipt;
    // Of three deleted items with two moved to the Trash, movedCount is 2; the third shows up just
    // in removedBytes.
    for (const auto& item : report.deletedItems) {
        receipt.movedCount += item.movedToTrash ? 1 : 0;
    }
    receipt.movedBytes = report.bytesMovedToTrash;
    receipt.removedBytes = report.bytesRemovedDirectly;
    receipt.failedCount = static_cast<std::int64_t>(report.failedItems.size());
    for (const auto& item : report.skippedItems) {
        receipt.skippedCount += item.isUserVisible ? 1 : 0;
    }
    return receipt;
}

}  // namespace vorlo
