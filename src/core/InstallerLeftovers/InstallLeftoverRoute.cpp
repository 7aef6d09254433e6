/*
 * Collects installer leftovers during a removal run and hands them to the privileged move as one
 * batch. The run calls claims to pick items and remove to check and hold them, and finish does the
 * moving. The held paths live in the run under this object's address, so remove and finish have to
 * be called on the same route object.
 */
#include "core/InstallerLeftovers/InstallLeftoverRoute.hpp"

#include <set>

#include "core/Deletion/RemovalRun.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

bool InstallLeftoverRoute::claims(const RemovalItem& item, const RemovalRun&) const {
    return MacOSInstallLeftovers::isEntryPath(item.key, MacOSInstallLeftovers::root());
}

void InstallLeftoverRoute::remove(const RemovalItem& item, RemovalRun& run) const {
    const FileDeleter::CleaningGate& gate = run.effects.gate;
    // An item has to be both offered for cleanup and allowed by the gate; failing either, it is
    // recorded as skipped and not held.
    if (!gate.isOfferedForCleanup(item.path) ||
        gate.evaluate(item.path) != DeletionSafetyDecision::allowed) {
        run.safetySkip(item.path, item.mappedName, run.route);
        return;
    }
    run.held[this].push_back(item.path);
}

void InstallLeftoverRoute::finish(RemovalRun& run) const {
    auto found = run.held.find(this);
    if (found == run.held.end() || found->second.empty()) {
        return;
    }
    const std::vector<std::string> leftovers = std::move(found->second);
    // The list is taken out of the run before any work, so a second finish finds nothing to move
    // again.
    run.held.erase(found);
    // The rule is asked now, not when items were held. If it no longer holds, the whole batch is
    // skipped.
    if (!run.effects.installLeftoverRule()) {
        for (const std::string& path : leftovers) {
            run.safetySkip(path, run.displayName(PathContainment::standardized(path)), run.route);
        }
        return;
    }
    const std::string& first = leftovers.front();
    // One start event, named after the first item, stands for the whole batch.
    run.progress(DeletionProgressEvent::itemStarted(
        run.displayName(PathContainment::standardized(first))
            .value_or(FailedDeletionItem::defaultDisplayName(first))));
    std::set<UUID> candidates;
    for (const std::string& path : leftovers) {
        const std::string itemKey = PathContainment::standardized(path);
        std::int64_t size = 0;
        if (auto expected = run.expectedSize(itemKey)) {
            size = *expected;
        } else {
            // Sizes are measured only when the run has no expected one; an item missing from the
            // result counts as 0.
            const FolderSizing::Sizes measured = run.effects.folderSizes({path});
            auto entry = measured.find(itemKey);
            size = entry == measured.end() ? 0 : entry->second;
        }
        // Each item is listed as failed before the move is tried, and its id is passed along with
        // the paths.
        run.failedItems.emplace_back(path, run.displayName(itemKey), CleanFailureReason::unknown,
                                     size, run.route);
        candidates.insert(run.failedItems.back().id);
    }
    run.movePrivileged(leftovers, candidates);
}

}  // namespace vorlo
