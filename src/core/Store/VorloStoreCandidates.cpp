/*
 * Turns the current scan selection into deletion candidates, a count and a byte total, and tells
 * which candidates would be removed directly instead of going to the Trash. The list is joined
 * from the categories, freed of repeated paths and sorted by size, unless the sheet was given a
 * fixed list. Whether a candidate is removed directly is decided by FileDeleter from its path and
 * the known runtime paths.
 */
#include <algorithm>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

std::vector<DeletionCandidate> VorloStore::deletionCandidates() const {
    std::vector<DeletionCandidate> all;
    for (const auto& [category, categoryResults] : results_) {
        auto selected = categoryResults->selectedCandidates(scanSelection_);
        all.insert(all.end(), selected.begin(), selected.end());
    }
    // One folder reached from two rows, or under two spellings, is cleaned and
    // counted once: the earlier kind of row wins.
    auto unique = firstCandidatePerStandardizedPath(std::move(all));
    // Largest first; the stable sort leaves candidates of equal size in category order, so the
    // list does not shuffle between calls.
    std::stable_sort(unique.begin(), unique.end(),
                     [](const DeletionCandidate& a, const DeletionCandidate& b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    return unique;
}

std::vector<DeletionCandidate> VorloStore::deletionCandidatesForSheet() const {
    // A fixed list that is present but empty still wins over the selection.
    return deletionSheetCandidates_ ? *deletionSheetCandidates_ : deletionCandidates();
}

std::int64_t VorloStore::selectedCount() const {
    std::int64_t count = 0;
    for (const auto& [category, categoryResults] : results_) {
        count += categoryResults->selectedTotals(scanSelection_).count;
    }
    return count;
}

std::int64_t VorloStore::selectedTotalBytes() const {
    std::int64_t bytes = 0;
    for (const auto& [category, categoryResults] : results_) {
        bytes += categoryResults->selectedTotals(scanSelection_).bytes;
    }
    return bytes;
}

std::map<std::string, std::string> VorloStore::simulatorRuntimeIDsByPath() const {
    std::map<std::string, std::string> ids;
    for (const auto& runtime : developer_->runtimes) {
        // Keyed by the standardized path, the same form batchOf uses for its paths; of two
        // runtimes at one path, the later one's identifier stays.
        ids[PathContainment::standardized(runtime.locationURL)] = runtime.id;
    }
    return ids;
}

std::set<std::string> VorloStore::permanentlyDeletedCandidateIDs(
    const std::vector<DeletionCandidate>& candidates) const {
    FileDeleter::PathSet runtimePaths;
    for (const auto& [path, id] : simulatorRuntimeIDsByPath()) {
        runtimePaths.insert(path);
    }
    std::set<std::string> ids;
    for (const auto& candidate : candidates) {
        if (FileDeleter::removesDirectly(candidate.path, runtimePaths)) {
            ids.insert(candidate.id());
        }
    }
    return ids;
}

bool VorloStore::confirmationRemovesSimulators(
    const std::vector<DeletionCandidate>& candidates) const {
    // One directly removed candidate among many is enough to make this true.
    return !permanentlyDeletedCandidateIDs(candidates).empty();
}

}  // namespace vorlo
