/*
 * Turns the deleter's failed and skipped records into rows for the cleaning screens and answers
 * what such a row may offer. Both conversions go through the field-by-field constructor, and a
 * change of reason returns a copy, so the row it was called on stays as it was.
 */
#include "core/Deletion/CleanFailureItem.hpp"

#include "core/Deletion/FailedDeletionItem.hpp"
#include "core/Deletion/SkippedDeletionItem.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"

namespace vorlo {

CleanFailureItem::CleanFailureItem(const FailedDeletionItem& failed)
    : CleanFailureItem(failed.id, failed.path, failed.displayName, failed.reason, failed.sizeBytes,
                       failed.route) {
    // The constructor delegated to takes no cause, so it is set afterwards; a row made from a
    // skipped item keeps it empty.
    cause = failed.cause;
}

CleanFailureItem::CleanFailureItem(const SkippedDeletionItem& skipped)
    : CleanFailureItem(skipped.id, skipped.path, skipped.displayName,
                       CleanFailureReason::safetySkipped, 0, skipped.route) {}

CleanFailureItem CleanFailureItem::replacingReason(CleanFailureReason newReason) const {
    CleanFailureItem copy = *this;
    copy.reason = newReason;
    return copy;
}

CleanFailureItem CleanFailureItem::replacingReason(CleanFailureReason newReason,
                                                   std::string newCause) const {
    CleanFailureItem copy = replacingReason(newReason);
    copy.cause = std::move(newCause);
    return copy;
}

bool CleanFailureItem::offersFinderRemoval() const {
    if (route.kind != DeletionRoute::Kind::lockedUninstall) {
        return false;
    }
    // Even for a locked uninstall the reason decides: inUse gives true, while needsAdministrator
    // falls to the default and gives false.
    switch (reason) {
        case CleanFailureReason::needsAdministratorAccount:
        case CleanFailureReason::inUse:
        case CleanFailureReason::moveInFinder:
        case CleanFailureReason::unknown:
            return true;
        default:
            return false;
    }
}

// Judged from the path alone; neither the reason nor the route is consulted.
bool CleanFailureItem::isMacOSInstallLeftover() const {
    return MacOSInstallLeftovers::isEntryPath(path, MacOSInstallLeftovers::root());
}

}  // namespace vorlo
