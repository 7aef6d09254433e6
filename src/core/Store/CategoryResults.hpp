#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Safety/SafetyInfo.hpp"
#include "core/StorageOverview/OverviewSizedItem.hpp"
#include "core/Store/CategoryTotals.hpp"
#include "core/Store/DeletionCandidate.hpp"
#include "core/Store/SafeCleanupSummary.hpp"
#include "core/Store/ScanRecord.hpp"
#include "core/Store/ScanSelection.hpp"
#include "core/Store/ScanStep.hpp"
#include "core/Store/SidebarTab.hpp"

namespace vorlo {

class VorloStore;

// What the store holds for one overview category: its rows and everything
// derived from them (totals, whether its scan has settled, what a safe
// cleanup takes). The store keeps one per category and asks it in place of
// branching on the category; a new category plugs in with a subclass
// registered in the store's constructor.
class CategoryResults {
  public:
    CategoryResults(const VorloStore& store, OverviewCategory category)
        : store_(store), category_(category) {}
    virtual ~CategoryResults() = default;
    CategoryResults(const CategoryResults&) = delete;
    CategoryResults& operator=(const CategoryResults&) = delete;

    OverviewCategory category() const { return category_; }
    ScanStep scanStep() const { return step(category_); }

    // The rows whose safety is known, counted and summed.
    virtual CategoryTotals totals() const = 0;
    // A scan of this run of the app has finished and none runs now.
    virtual bool isSettled() const = 0;
    virtual bool isScanning() const = 0;
    // The session has rows, or a scan of it finished.
    virtual bool hasSessionResults() const = 0;
    // Queued behind another scan.
    virtual bool isWaitingToScan() const;
    // Shows results now (the overview's ready state).
    virtual bool hasResults() const { return hasSessionResults(); }
    // Every list of the category was saved whole by its last scan: only
    // then may its record follow the live figures.
    virtual bool hasFinishedLists() const { return true; }
    // The bytes a safe cleanup would take from this category; nothing when
    // safe cleanup does not reach it.
    virtual std::optional<std::int64_t> safeCleanupBytes(const SafeCleanupSummary&) const {
        return std::nullopt;
    }
    // The live rows as sized paths, in the order they claim space.
    virtual std::vector<OverviewSizedItem> sizedItems() const { return {}; }
    // The tab the overview's card opens, with its safe rows selected.
    virtual std::optional<SidebarTab> tab() const { return std::nullopt; }
    // Adds the rows a safe cleanup would take to `selection`.
    virtual void selectSafeRows(ScanSelection&) const {}
    // Whether a stored record may stand in for the live figure.
    virtual bool recordApplies(const ScanRecord&) const { return true; }
    // Fills what the category adds to its record beyond count and bytes.
    virtual void describe(ScanRecord&) const {}
    // The selected rows as deletion candidates, in row order.
    virtual std::vector<DeletionCandidate> selectedCandidates(const ScanSelection&) const {
        return {};
    }
    // The number and bytes of the selected rows.
    virtual CategoryTotals selectedTotals(const ScanSelection&) const { return {}; }

  protected:
    // A safe verdict that a missing lockfile does not overturn.
    static bool isSafeVerdict(const SafetyInfo& safety, ReinstallSafetyStatus reinstall);
    // The items without those on other drives (in the folder drives are
    // mounted under): the storage overview splits the startup disk only.
    static std::vector<OverviewSizedItem> onThisDisk(std::vector<OverviewSizedItem> items);

    const VorloStore& store_;

  private:
    OverviewCategory category_;
};

}  // namespace vorlo
