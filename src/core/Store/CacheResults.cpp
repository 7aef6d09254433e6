/*
 * Derives totals, sized paths, selections and deletion candidates from `rows` on each call, so
 * none of them needs refreshing when the rows change. The scan-state answers combine this object's
 * own flags with what the store reports. One test, `countsAsSafeCleanup`, decides both what the
 * cleanup tally counts and which rows get preselected, so the two agree. A selection holds row
 * ids, and an id that matches no current row adds nothing.
 */
#include "core/Store/CacheResults.hpp"

#include <algorithm>

#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

CacheResults::CacheResults(const VorloStore& store)
    : CategoryResults(store, OverviewCategory::appCaches) {}

bool CacheResults::isInstallerLeftoverEntry(const std::string& standardizedPath) {
    return isInstallerLeftoverEntry(standardizedPath, MacOSInstallLeftovers::root());
}

bool CacheResults::isInstallerLeftoverEntry(std::string_view standardizedPath,
                                            std::string_view installerRoot) {
    return MacOSInstallLeftovers::isEntryPath(standardizedPath, installerRoot);
}

bool CacheResults::countsAsSafeCleanup(const CacheItem& item) {
    return countsAsSafeCleanup(item, MacOSInstallLeftovers::root());
}

bool CacheResults::countsAsSafeCleanup(const CacheItem& item, std::string_view installerRoot) {
    // A git status of `unknown` fails here just as `dirty` does. One leftover path among several
    // rules out the whole row, while a row without paths passes that last test.
    return isSafeVerdict(item.safetyInfo, item.reinstallSafety) &&
           item.gitStatus == GitWorktreeStatus::clean &&
           std::none_of(item.standardizedPaths().begin(), item.standardizedPaths().end(),
                        [&](const std::string& path) {
                            return isInstallerLeftoverEntry(path, installerRoot);
                        });
}

void CacheResults::countSafeCleanup(SafeCleanupTally& tally, const CacheRowList& rows,
                                    std::size_t from, std::size_t to,
                                    std::string_view installerRoot) {
    // `to` may lie past the end: with 10 rows, 8 to 20 visits rows 8 and 9, and 12 to 20 visits
    // none.
    for (std::size_t index = from; index < std::min(to, rows.size()); ++index) {
        const CacheItem& item = rows[index];
        // A row that reaches an installer leftover is not counted at all.
        if (!countsAsSafeCleanup(item, installerRoot)) {
            continue;
        }
        const auto& paths = item.standardizedPaths();
        const auto& locations = item.locations();
        // Path i belongs to location i; the smaller size bounds the walk should the two lists
        // differ in length.
        for (std::size_t i = 0; i < std::min(paths.size(), locations.size()); ++i) {
            // The member pointer names the summary field that `safeCleanupBytes` reads.
            tally.add(paths[i], locations[i].sizeBytes, &SafeCleanupSummary::appCacheBytes);
        }
    }
}

CategoryTotals CacheResults::totals() const {
    CategoryTotals totals;
    for (const auto& item : rows) {
        if (item.safetyInfo.level != SafetyLevel::unknown) {
            ++totals.count;
            totals.bytes += item.sizeBytes();
        }
    }
    return totals;
}

bool CacheResults::isSettled() const {
    // Enrichment does not hold this back: with only `isEnriching` set, the category can be settled
    // and scanning at once.
    return store_.hasSessionCacheScan() && !store_.isScanningAll() && !isScanningGeneral;
}

bool CacheResults::isScanning() const {
    return store_.cacheScanStage() == CacheScanStage::appCaches || isScanningGeneral || isEnriching;
}

bool CacheResults::hasSessionResults() const {
    // A needed access rescan overrules everything else, even rows already present. `hasResults`
    // skips this check, so it can be true while this is false.
    return !store_.cacheResultsNeedAccessRescan() &&
           (store_.hasSessionCacheScan() || !rows.empty());
}

bool CacheResults::hasResults() const {
    return store_.hasSessionCacheScan() || hasSessionGeneralScan || !rows.empty();
}

bool CacheResults::hasFinishedLists() const {
    return store_.lastScanSavable().count(LastScanSection::appCaches) != 0;
}

std::optional<std::int64_t> CacheResults::safeCleanupBytes(
    const SafeCleanupSummary& summary) const {
    return summary.appCacheBytes;
}

std::vector<OverviewSizedItem> CacheResults::sizedItems() const {
    std::vector<OverviewSizedItem> items;
    // Rows the app cannot identify are not counted, as in the totals.
    for (const CacheItem& item : rows) {
        if (item.safetyInfo.level == SafetyLevel::unknown) {
            continue;
        }
        for (const CacheLocation& location : item.locations()) {
            // A negative size enters as 0, so it cannot take bytes off the other items when they
            // are summed.
            items.emplace_back(location.path, std::max<std::int64_t>(location.sizeBytes, 0));
        }
    }
    return items;
}

void CacheResults::selectSafeRows(ScanSelection& selection) const {
    const auto installerRoot = MacOSInstallLeftovers::root();
    for (const auto& item : rows) {
        if (countsAsSafeCleanup(item, installerRoot)) {
            selection.cacheIDs.insert(item.id());
        }
    }
}

std::vector<DeletionCandidate> CacheResults::selectedCandidates(
    const ScanSelection& selection) const {
    std::vector<DeletionCandidate> candidates;
    for (const auto& item : rows) {
        if (selection.cacheIDs.count(item.id()) != 0) {
            // A folder held by two selected rows appears twice in the result;
            // `firstCandidatePerStandardizedPath` is the step that reduces such repeats.
            auto located = DeletionCandidate::deletionCandidates(item);
            candidates.insert(candidates.end(), located.begin(), located.end());
        }
    }
    return candidates;
}

CategoryTotals CacheResults::selectedTotals(const ScanSelection& selection) const {
    CategoryTotals totals;
    for (const auto& item : rows) {
        // Unlike `totals`, this counts a selected row even when its safety level is unknown.
        if (selection.cacheIDs.count(item.id()) != 0) {
            ++totals.count;
            totals.bytes += item.sizeBytes();
        }
    }
    return totals;
}

}  // namespace vorlo
