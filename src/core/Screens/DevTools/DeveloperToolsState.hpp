#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Safety/SafeFirstSelectAll.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Safety/SelectAllTriState.hpp"
#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "core/Screens/Lists/ScreenListSettings.hpp"
#include "core/Screens/Lists/SortOption.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

class UserDefaults;

// The developer rows the previous scan left, as restored at launch.
struct DeveloperLastScanRows {
    std::vector<DevTool> devTools;
    std::vector<SimulatorDevice> simulatorDevices;
    std::vector<SimulatorRuntime> simulatorRuntimes;
    std::vector<ProjectGroup> projectGroups;

    bool isEmpty() const {
        return devTools.empty() && simulatorDevices.empty() && simulatorRuntimes.empty() &&
               projectGroups.empty();
    }
};

// What the Developer Tools list is built from: the store's live lists, the
// previous scan's rows and the tab's filter and sort.
struct DeveloperListInput {
    const std::vector<DevTool>& tools;
    const std::vector<SimulatorDevice>& simulators;
    const std::vector<SimulatorDevice>& runningSimulators;
    const std::vector<SimulatorRuntime>& runtimes;
    const std::vector<ProjectGroup>& groups;
    const DeveloperLastScanRows& saved;
    SafetyFilter filter = SafetyFilter::safe;
    SortOption sort = SortOption::sizeDesc;
    // Whether a running safe cleanup has already taken these standardized
    // paths away (such rows leave the list but still count on the chips).
    std::function<bool(const std::vector<std::string>&)> isVisuallyRemoved;
    bool isScanningProjects = false;
};

// The identity the list scrolls to: a tool row or one of the three section headers.
struct DeveloperListRowID {
    enum class Kind { tool, simulators, runtimes, projects };
    Kind kind = Kind::tool;
    std::string toolID;  // for `tool`

    friend bool operator==(const DeveloperListRowID&, const DeveloperListRowID&) = default;
};

// One selectable live row of the tab.
struct DeveloperSelectAllKey {
    enum class Kind { tool, artifact, simulator, runtime };
    Kind kind = Kind::tool;
    // The tool id, the artefact's path or the runtime id.
    std::string id;
    // The artefact's project root.
    std::string groupID;
    UUID simulatorID;

    static DeveloperSelectAllKey tool(std::string id) {
        return {Kind::tool, std::move(id), {}, {}};
    }
    static DeveloperSelectAllKey artifact(std::string groupID, std::string artifactID) {
        return {Kind::artifact, std::move(artifactID), std::move(groupID), {}};
    }
    static DeveloperSelectAllKey simulator(UUID id) { return {Kind::simulator, {}, {}, id}; }
    static DeveloperSelectAllKey runtime(std::string id) {
        return {Kind::runtime, std::move(id), {}, {}};
    }
    friend bool operator==(const DeveloperSelectAllKey&, const DeveloperSelectAllKey&) = default;
};

// Every row of the Developer Tools list, derived in one pass: which rows pass
// the filter, in which order, which rows of the previous scan still show,
// what the chips count and what select-all covers. Rows are referred to by
// position; the `id` beside each position lets a reader check that the
// position still holds that row.
struct DeveloperListPlan {
    struct ToolEntry {
        std::string id;
        std::size_t index = 0;  // into the live tools, or into the saved tools
        bool isFromLastScan = false;
        // "merged-tool-" + id, for both kinds.
        std::string rowKey() const { return "merged-tool-" + id; }
        friend bool operator==(const ToolEntry&, const ToolEntry&) = default;
    };
    // A simulator or runtime row: live, or from the previous scan.
    template <class ID>
    struct SectionEntry {
        ID id;
        std::size_t index = 0;  // into the live list, or into `lastScan…` of the plan
        bool isFromLastScan = false;
        friend bool operator==(const SectionEntry&, const SectionEntry&) = default;
    };
    struct ProjectKey {
        std::string id;              // "project-group-" + the group's root path
        std::size_t groupIndex = 0;  // live groups, or `lastScanProjectGroups`
        bool isFromLastScan = false;
        static ProjectKey make(const ProjectGroup& group, std::size_t groupIndex,
                               bool isFromLastScan) {
            return {"project-group-" + group.id(), groupIndex, isFromLastScan};
        }
        friend bool operator==(const ProjectKey&, const ProjectKey&) = default;
    };

    // Tools.
    std::vector<std::size_t> filteredToolIndices;
    std::vector<std::size_t> sortedToolIndices;
    std::vector<ToolEntry> toolEntries;
    // Positions in the saved lists of the previous-scan rows no live row has
    // taken over (filter not applied), in the saved order.
    std::vector<std::size_t> lastScanTools;
    std::vector<std::size_t> lastScanSimulators;
    std::vector<std::size_t> lastScanRuntimes;
    std::vector<std::size_t> lastScanProjectGroups;

    // Simulators: the stopped ones sorted; the running ones after them, in store order.
    std::vector<SectionEntry<UUID>> sortedSimulators;
    std::vector<std::size_t> visibleRunningSimulators;
    std::vector<std::size_t> visibleSimulatorIndices;
    bool simulatorSectionVisible = false;

    std::vector<SectionEntry<std::string>> sortedRuntimes;
    std::vector<std::size_t> visibleRuntimeIndices;
    bool runtimeSectionVisible = false;

    std::vector<std::size_t> filteredProjectGroupIndices;
    std::vector<ProjectKey> projectRows;
    // (group, artefact) positions select-all covers.
    std::vector<std::pair<std::size_t, std::size_t>> eligibleArtifactPairs;

    // Every filter has a key, 0 where nothing passes.
    std::map<SafetyFilter, int> chipCounts;
    // Live rows of known safety, whatever the filter.
    int totalRowCount = 0;
    bool hasLastScanRows = false;
    std::optional<DeveloperListRowID> firstRowID;

    // No section has anything to show under the filter.
    bool nothingMatchesFilter() const {
        return toolEntries.empty() && !simulatorSectionVisible && !runtimeSectionVisible &&
               projectRows.empty();
    }
    std::vector<UUID> sortedSimulatorIDs() const;
    std::vector<std::string> sortedRuntimeIDs() const;

    static DeveloperListPlan make(const DeveloperListInput& input);
};

// What fills the list area of the tab.
enum class DeveloperToolsContent { list, scanning, notScanned, emptyFilter, noData };

// The card of one project: live, or from the previous scan (dimmed, no checkbox).
struct ProjectCardState {
    struct Artifact {
        std::string key;  // "project-" + group id + "-artifact-" + artefact id
        std::string groupID;
        std::string artifactID;
        ScanResultRowState row;
    };

    std::string id;  // the project's root path
    std::string displayName;
    std::string summary;
    SafetyLevel level = SafetyLevel::safe;
    std::string formattedSize;
    SelectAllTriState selection = SelectAllTriState::none;
    bool isFromLastScan = false;
    bool isExpanded = false;
    // The artefact rows; filled only for an expanded live card.
    std::vector<Artifact> artifacts;
    // "Project, Node, Xcode" or "Project".
    std::string iconAccessibilityLabel;
    // "Project <name>".
    std::string accessibilityLabel;
    // "Grouped dev tool cleanup targets"; a card from the last scan gives the
    // clock marker's help instead.
    std::string accessibilityHint;
    // "Select all <name> items".
    std::string checkboxAccessibilityLabel;
    // "Expand project" / "Collapse project"; its value is "<level>. <summary>".
    std::string expandButtonLabel;
    std::string expandButtonValue;
};

// The Developer Tools tab over the store: its saved filter and sort, the list
// plan, select-all, the project cards, the rows and the placeholders.
class DeveloperToolsState : public ScreenListSettings {
  public:
    static constexpr const char* filterKey = "filter.devTools";
    static constexpr const char* sortKey = "sort.devTools";

    // Stand-ins for what the store publishes (tests); an unset one asks the
    // store. The previous scan's rows come only from here.
    struct Hooks {
        std::function<DeveloperLastScanRows()> savedRows;
        std::function<bool()> isDeleting;
        std::function<bool()> isInteractiveSafeCleanupInProgress;
        std::function<bool()> hasManualDeletionSession;
        std::function<void()> endSafetyFilterVisit;
    };

    DeveloperToolsState(VorloStore& store, UserDefaults& defaults, Hooks hooks = {});

    DeveloperLastScanRows savedRows() const;
    DeveloperListPlan plan(const DeveloperLastScanRows& saved) const;

    // The rows an entry stands for; nothing when the position no longer holds
    // a row with the entry's id.
    const DevTool* tool(const DeveloperListPlan::ToolEntry& entry,
                        const DeveloperLastScanRows& saved) const;
    const SimulatorDevice* simulator(const DeveloperListPlan::SectionEntry<UUID>& entry,
                                     const DeveloperListPlan& plan,
                                     const DeveloperLastScanRows& saved) const;
    const SimulatorRuntime* runtime(const DeveloperListPlan::SectionEntry<std::string>& entry,
                                    const DeveloperListPlan& plan,
                                    const DeveloperLastScanRows& saved) const;
    const ProjectGroup* projectGroup(const DeveloperListPlan::ProjectKey& key,
                                     const DeveloperListPlan& plan,
                                     const DeveloperLastScanRows& saved) const;

    // ---- Select-all ----

    SafeFirstSelectAll<DeveloperSelectAllKey> selectAll(const DeveloperListPlan& plan) const;
    // Selects, then deselects, one key at a time. A key whose row is gone
    // selects nothing; deselecting it still clears a tool, simulator or runtime id.
    void applySelectAll(const SafeFirstSelectAll<DeveloperSelectAllKey>::Change& change);

    // ---- Rows ----

    ScanResultRowState liveToolRow(const DevTool& tool) const;
    static ScanResultRowState lastScanToolRow(const DevTool& tool);
    enum class SimulatorRowKind { live, lastScan, running };
    ScanResultRowState simulatorRow(const SimulatorDevice& device, SimulatorRowKind kind) const;
    ScanResultRowState runtimeRow(const SimulatorRuntime& runtime, bool isFromLastScan) const;
    // Whether any folder of the tool is in a repository with uncommitted changes.
    bool toolShowsUncommitted(const DevTool& tool) const;
    bool isDevToolMetadataPending(const DevTool& tool) const;
    bool isArtifactMetadataPending(const ProjectCacheArtifact& artifact) const;
    bool isSimulatorMetadataPending(const SimulatorDevice& device) const;

    // ---- Project cards ----

    // The live card's group position by id; nothing when no live group has it.
    std::optional<std::size_t> projectGroupIndex(const std::string& groupID) const;
    std::vector<std::size_t> eligibleArtifactIndices(std::size_t groupIndex) const;
    std::vector<std::size_t> sortedVisibleArtifactIndices(std::size_t groupIndex) const;
    std::int64_t visibleGroupByteTotal(std::size_t groupIndex) const;
    SelectAllTriState projectSelectTriState(std::size_t groupIndex) const;
    // Selects every eligible artefact unless all are selected, then deselects them.
    void toggleProjectEligibleSelection(const std::string& groupID);
    ProjectCardState projectCard(const DeveloperListPlan::ProjectKey& key,
                                 const DeveloperListPlan& plan,
                                 const DeveloperLastScanRows& saved) const;
    // The card's menu: "Exclude project from scans" on a live card, then the
    // Finder entries of the project folder.
    std::vector<ScanRowMenuEntry> projectMenuEntries(const std::string& groupID,
                                                     bool isFromLastScan) const;
    bool isProjectExpanded(const std::string& groupID) const {
        return expandedProjectRoots_.contains(groupID);
    }
    void toggleProjectExpanded(const std::string& groupID);

    // The summary of these shown artefacts: the reason of the first Check First
    // one that has a reason, else their headlines joined with ", ".
    static std::string projectSummary(const std::vector<const ProjectCacheArtifact*>& shown);
    static std::string projectIconAccessibilityLabel(const ProjectGroup& group);

    // ---- The list area ----

    bool isLoading() const;
    bool hasLiveRows() const;
    // No live rows, no cache scan finished since launch and nothing restored.
    bool isAwaitingFirstScan(const DeveloperListPlan& plan) const;
    bool showsListContent(const DeveloperListPlan& plan) const;
    DeveloperToolsContent content(const DeveloperListPlan& plan) const;
    bool showsCleaningOverlay(const DeveloperListPlan& plan) const;
    // The trailing skeleton card below the project cards, or the skeleton
    // section in their place while the search has found nothing yet.
    bool showsProjectSkeletons() const { return store_.isScanningProjects(); }

    // ---- Texts ----

    static std::pair<std::string, std::string> noDataTexts(VorloStore::ScanPhase phase);
    static std::string simulatorsTitle();
    static std::string runtimesTitle();
    static std::string projectsTitle();
    static std::string permanentDeletionNote();
    // "Searching…", or "<n> found, still looking…".
    static std::string projectSearchStatus(int found);
    // Live project cards, for the search status.
    static int liveProjectCount(const DeveloperListPlan& plan);

  private:
    bool showsArtifact(const ProjectCacheArtifact& artifact, SafetyFilter filter) const;

    VorloStore& store_;
    Hooks hooks_;
    std::set<std::string> expandedProjectRoots_;
};

}  // namespace vorlo
