/*
 * Carries the duplicate index through a check: beginChecking() empties it, finish() publishes the
 * result and removeFiles() trims it afterwards.
 */
#include "core/Store/LargeFileDuplicateIndex.hpp"

namespace vorlo {

void LargeFileDuplicateIndex::reset() {
    index = DuplicateIndex::empty();
    isChecking = false;
}

void LargeFileDuplicateIndex::beginChecking() {
    index = DuplicateIndex::empty();
    isChecking = true;
}

void LargeFileDuplicateIndex::finish(DuplicateIndex result) {
    index = std::move(result);
    isChecking = false;
}

void LargeFileDuplicateIndex::removeFiles(const std::set<std::string>& ids) {
    // Avoids rebuilding the index when nothing can change.
    if (ids.empty() || index.groups.empty()) {
        return;
    }
    index = index.removing(ids);
}

}  // namespace vorlo
