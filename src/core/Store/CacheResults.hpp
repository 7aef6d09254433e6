#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Store/CacheRowChangeLog.hpp"
#include "core/Store/CategoryResults.hpp"
#include "core/Store/SafeCleanupTally.hpp"
#include "core/Store/StagedCacheRows.hpp"

namespace vorlo {

// The App Caches category: the General scan's rows and what it is doing.
class CacheResults final : public CategoryResults {
  public:
    explicit CacheResults(const VorloStore& store);

    // A leftover of a macOS installation: never taken by a safe cleanup.
    // `installerRoot` is `MacOSInstallLeftovers::root()`, which a caller
    // asking about many rows resolves once.
    static bool isInstallerLeftoverEntry(const std::string& standardizedPath);
    static bool isInstallerLeftoverEntry(std::string_view standardizedPath,
                                         std::string_view installerRoot);
    // Whether a safe cleanup may take the row.
    static bool countsAsSafeCleanup(const CacheItem& item);
    static bool countsAsSafeCleanup(const CacheItem& item, std::string_view installerRoot);
    // Counts the folders of `rows[from, to)` that a safe cleanup takes.
    static void countSafeCleanup(SafeCleanupTally& tally, const CacheRowList& rows,
                                 std::size_t from, std::size_t to, std::string_view installerRoot);

    CategoryTotals totals() const override;
    bool isSettled() const override;
    bool isScanning() const override;
    bool hasSessionResults() const override;
    bool hasResults() const override;
    bool hasFinishedLists() const override;
    std::optional<std::int64_t> safeCleanupBytes(const SafeCleanupSummary& summary) const override;
    std::vector<OverviewSizedItem> sizedItems() const override;
    std::optional<SidebarTab> tab() const override { return SidebarTab::appCaches; }
    void selectSafeRows(ScanSelection& selection) const override;
    std::vector<DeletionCandidate> selectedCandidates(
        const ScanSelection& selection) const override;
    CategoryTotals selectedTotals(const ScanSelection& selection) const override;

    CacheRowList rows;
    // Raised with every change of `rows`.
    std::int64_t revision = 0;
    // Which rows the last revisions changed.
    CacheRowChangeLog changes;
    // Folders whose size is still being measured.
    std::set<std::string> pendingSizePaths;
    // What a scan found before its rows are published (the flush buffer).
    StagedCacheRows staged;
    // The revision of `rows` the last flush published: another one means
    // `rows` changed since.
    std::int64_t publishedRevision = -1;
    bool isScanningGeneral = false;
    bool isEnriching = false;
    bool hasSessionGeneralScan = false;
    // The access the shown rows were scanned with.
    std::optional<ScanAccess> resultsAccess;
    // The number of the latest safety hydration request.
    std::int64_t hydrationRequests = 0;
};

}  // namespace vorlo
