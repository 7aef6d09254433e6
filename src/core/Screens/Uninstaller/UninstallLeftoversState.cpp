/*
 * Merges live and restored leftovers into one sorted list, then answers questions about it. The
 * constructor does the merging and sorting once; orphanSections() splits the result by match
 * reason on request. "Select All" works from the live rows and the selected ids instead, so
 * restored rows have no part in it.
 */
#include "core/Screens/Uninstaller/UninstallLeftoversState.hpp"

#include <algorithm>

namespace vorlo {

// live_ and selected_ are references: the caller's vector and set must outlive this object. The
// sorted rows are copies, so a later change to the vector does not reach them.
UninstallLeftoversState::UninstallLeftoversState(const std::vector<UninstallItem>& live,
                                                 const std::vector<UninstallItem>& restored,
                                                 const std::set<std::string>& selectedIDs,
                                                 SortOption sort)
    : live_(live), selected_(selectedIDs) {
    std::set<std::string> livePaths;
    for (const auto& item : live) {
        livePaths.insert(item.path);
    }
    for (const auto& item : restored) {
        // The path decides: a restored row gives way to a live one at the same path, even if their
        // other fields differ.
        if (!livePaths.contains(item.path)) {
            lastScan_.push_back(item);
            lastScanPaths_.insert(item.path);
        }
    }
    sorted_ = live;
    sorted_.insert(sorted_.end(), lastScan_.begin(), lastScan_.end());
    std::vector<std::pair<SortKey, std::size_t>> keys;
    keys.reserve(sorted_.size());
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        const auto& item = sorted_[i];
        // Each key is made once and carries its row's index, so the sort moves small pairs and not
        // whole items.
        keys.emplace_back(
            makeSortKey(sort, item.sizeBytes, item.lastModified, item.safetyInfo.headline), i);
    }
    // Stable, so rows that compare equal keep their earlier order, live before restored.
    std::ranges::stable_sort(
        keys, [sort](const auto& a, const auto& b) { return sortsBefore(a.first, b.first, sort); });
    std::vector<UninstallItem> ordered;
    ordered.reserve(sorted_.size());
    for (const auto& key : keys) {
        ordered.push_back(sorted_[key.second]);
    }
    sorted_ = std::move(ordered);
}

SortOption UninstallLeftoversState::sortFromRaw(const std::string& raw) {
    return sortOptionFromRawValue(raw).value_or(SortOption::sizeDesc);
}

bool UninstallLeftoversState::isFromLastScan(const UninstallItem& item) const {
    return lastScanPaths_.contains(item.path);
}

std::vector<UninstallLeftoversState::Section> UninstallLeftoversState::orphanSections() const {
    std::vector<MatchReason> reasons;
    for (const auto& item : sorted_) {
        if (std::ranges::find(reasons, item.matchReason) == reasons.end()) {
            reasons.push_back(item.matchReason);
        }
    }
    std::ranges::sort(reasons, {}, [](MatchReason reason) { return leftoverSectionRank(reason); });
    std::vector<Section> sections;
    for (MatchReason reason : reasons) {
        Section section{reason, {}};
        // copy_if keeps the order of sorted_, so each section is already sorted.
        std::ranges::copy_if(sorted_, std::back_inserter(section.items),
                             [reason](const auto& item) { return item.matchReason == reason; });
        sections.push_back(std::move(section));
    }
    return sections;
}

SelectAllTriState UninstallLeftoversState::selectAllState() const {
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return vorlo::selectAllState(selectAllChange().first, selected_);
}

std::pair<std::vector<std::string>, bool> UninstallLeftoversState::selectAllChange() const {
    std::vector<std::string> ids;
    for (const auto& item : live_) {
        ids.push_back(item.id());
    }
    // Any state but all asks for ticking, so a partly ticked list is filled before it can be
    // cleared.
    return {ids, vorlo::selectAllState(ids, selected_) != SelectAllTriState::all};
}

}  // namespace vorlo
