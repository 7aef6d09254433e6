#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Store/CategoryResults.hpp"
#include "core/Store/SafeCleanupTally.hpp"

namespace vorlo {

// The Developer Tools category: tools, simulators, runtimes and project
// groups, and what the Developer scan and project discovery are doing.
class DeveloperResults final : public CategoryResults {
  public:
    explicit DeveloperResults(const VorloStore& store);

    // Whether a safe cleanup may take the row.
    bool countsAsSafeCleanup(const DevTool& tool) const;
    static bool countsAsSafeCleanup(const ProjectCacheArtifact& artifact);
    // Counts the project artefacts, then the tools' folders, that a safe
    // cleanup takes.
    void countSafeCleanup(SafeCleanupTally& tally) const;

    DeletionCandidate devToolDeletionCandidate(const DevTool& tool, const std::string& path) const;
    static DeletionCandidate simulatorDeletionCandidate(const SimulatorDevice& device);
    static DeletionCandidate simulatorRuntimeDeletionCandidate(const SimulatorRuntime& runtime);
    static DeletionCandidate artifactDeletionCandidate(const ProjectCacheArtifact& artifact);
    std::vector<DeletionCandidate> selectedSimulatorRuntimeCandidates(
        const ScanSelection& selection) const;

    CategoryTotals totals() const override;
    bool isSettled() const override;
    bool isScanning() const override;
    bool isWaitingToScan() const override;
    bool hasSessionResults() const override;
    bool hasResults() const override;
    bool hasFinishedLists() const override;
    std::optional<std::int64_t> safeCleanupBytes(const SafeCleanupSummary& summary) const override;
    std::vector<OverviewSizedItem> sizedItems() const override;
    std::optional<SidebarTab> tab() const override { return SidebarTab::devTools; }
    void selectSafeRows(ScanSelection& selection) const override;
    std::vector<DeletionCandidate> selectedCandidates(
        const ScanSelection& selection) const override;
    CategoryTotals selectedTotals(const ScanSelection& selection) const override;

    std::vector<DevTool> tools;
    std::vector<SimulatorDevice> simulators;
    std::vector<SimulatorDevice> runningSimulators;
    std::vector<SimulatorRuntime> runtimes;
    std::vector<ProjectGroup> projectGroups;
    std::map<std::string, GitWorktreeStatus> repoStatusByPath;
    // Rows whose size is still being measured.
    std::set<std::string> pendingToolSizeIDs;
    std::set<std::string> pendingArtifactPaths;
    // What a scan found before its rows are published (the flush buffer).
    std::map<std::string, DevTool> stagedToolsByID;
    std::map<UUID, SimulatorDevice> stagedSimulatorsByID;
    bool isScanningDeveloper = false;
    bool isScanningProjects = false;
    bool isEnriching = false;
    std::int64_t enrichmentCount = 0;
    bool projectListFinishedDuringFullScan = false;
    // The access the shown rows were scanned with.
    std::optional<ScanAccess> resultsAccess;
    // The numbers of the latest hydration requests.
    std::int64_t toolHydrationRequests = 0;
    std::int64_t artifactHydrationRequests = 0;
};

}  // namespace vorlo
