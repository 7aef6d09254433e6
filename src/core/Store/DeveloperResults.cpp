/*
 * Turns the lists of tools, simulators, runtimes and project artefacts into totals, sized items,
 * cleanup tallies and deletion candidates. totals() and sizedItems() walk the same rows through
 * forEachCountedRow, so they agree on what counts, while countSafeCleanup() and selectSafeRows()
 * share the countsAsSafeCleanup() tests. Selections travel as sets of ids: selectSafeRows() fills
 * them, and selectedCandidates() and selectedTotals() match them against the current lists. Scan
 * state is put together from the store and this object's own flags. The methods are const or
 * static, so none of them alters the lists.
 */
#include "core/Store/DeveloperResults.hpp"

#include <algorithm>
#include <type_traits>

#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

// Rows at level unknown drop out of both totals() and sizedItems(), so a row's bytes show up there
// only once it has a verdict.
bool isKnown(const SafetyInfo& safety) {
    return safety.level != SafetyLevel::unknown;
}

// The rowBytes overloads let one generic visitor read the size of each row type. A new row type in
// forEachCountedRow needs its own overload, or totals() stops compiling.
std::int64_t rowBytes(const DevTool& tool) {
    return tool.sizeBytes;
}
// A device without a measured size gives 0, so it still raises the row count in totals() but adds
// nothing to the sum.
std::int64_t rowBytes(const SimulatorDevice& device) {
    return device.sizeOnDisk.value_or(0);
}
std::int64_t rowBytes(const SimulatorRuntime& runtime) {
    return runtime.sizeBytes;
}
std::int64_t rowBytes(const ProjectCacheArtifact& artifact) {
    return artifact.sizeBytes;
}
// The reference points into the row and lives only as long as the row does. DevTool has no
// overload, because a tool can have several folders and goes through appendToolItems instead.
const std::string& rowPath(const SimulatorDevice& device) {
    return device.folderURL;
}
const std::string& rowPath(const SimulatorRuntime& runtime) {
    return runtime.locationURL;
}
const std::string& rowPath(const ProjectCacheArtifact& artifact) {
    return artifact.path;
}

// The rows the category counts, in the order they claim space: detected
// tools, simulator devices, runtimes, then every project artefact; only
// rows whose safety is known.
template <class Visit>
void forEachCountedRow(const DeveloperResults& results, Visit&& visit) {
    for (const auto& tool : results.tools) {
        // Tools are the one row type with a detection flag to pass as well; the other rows are
        // judged by their safety level alone.
        if (tool.isDetected && isKnown(tool.safetyInfo)) {
            visit(tool);
        }
    }
    for (const auto& device : results.simulators) {
        if (isKnown(device.safetyInfo)) {
            visit(device);
        }
    }
    for (const auto& runtime : results.runtimes) {
        if (isKnown(runtime.safetyInfo)) {
            visit(runtime);
        }
    }
    for (const auto& group : results.projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (isKnown(artifact.safetyInfo)) {
                visit(artifact);
            }
        }
    }
}

// A tool's folders with their own sizes; while any folder waits for its
// size, the first carries the tool's whole size and the others none.
void appendToolItems(const DevTool& tool, std::vector<OverviewSizedItem>& items) {
    const auto& paths = tool.paths();
    const auto& standardized = tool.standardizedPaths();
    // Paths and standardized paths belong together by index. Taking the shorter length keeps both
    // loops in bounds if the lists ever differ.
    const std::size_t pairs = std::min(paths.size(), standardized.size());
    bool allSized = true;
    for (std::size_t i = 0; i < pairs; ++i) {
        // Sizes are keyed by standardized path, and one missing entry switches the whole tool to
        // the fallback. With a tool size of 100, folder A measured at 30 and folder B not
        // measured, the items are A 100 and B 0, so they still add up to the tool's size.
        allSized = allSized && tool.pathSizeBytesByPath.contains(standardized[i]);
    }
    for (std::size_t i = 0; i < pairs; ++i) {
        std::int64_t bytes = 0;
        if (allSized) {
            // at() cannot throw here, because allSized means that the loop above found an entry
            // for each of these paths.
            bytes = tool.pathSizeBytesByPath.at(standardized[i]);
        } else if (i == 0) {
            bytes = tool.sizeBytes;
        }
        // The item carries the path as the tool lists it, not the standardized key used for the
        // lookup. A negative size becomes 0.
        items.emplace_back(paths[i], std::max<std::int64_t>(bytes, 0));
    }
}

// Walks the rows in list order, not selection order, and ignores selected ids that match no row.
// It fits rows with an id field; tools offer id() as a method and artefacts are selected by path,
// so those have loops of their own.
template <class Rows, class Selected>
void forEachSelected(const Rows& rows, const Selected& selected, auto&& body) {
    for (const auto& row : rows) {
        if (selected.count(row.id) != 0) {
            body(row);
        }
    }
}

}  // namespace

DeveloperResults::DeveloperResults(const VorloStore& store)
    : CategoryResults(store, OverviewCategory::devTools) {}

// Any git status other than clean, unknown included, keeps the artefact out, however good its
// verdict is.
bool DeveloperResults::countsAsSafeCleanup(const ProjectCacheArtifact& artifact) {
    return isSafeVerdict(artifact.safetyInfo, artifact.reinstallSafety) &&
           artifact.gitStatus == GitWorktreeStatus::clean;
}

// The folder check reads repoStatusByPath, which is keyed by standardized path, and a folder
// without an entry fails it. A tool with two folders, one clean and one with no entry, does not
// count. The answer can therefore change as the map fills, although the tool itself stays the
// same.
bool DeveloperResults::countsAsSafeCleanup(const DevTool& tool) const {
    if (!tool.isDetected || !isSafeVerdict(tool.safetyInfo, tool.reinstallSafety)) {
        return false;
    }
    // Every folder must be known to hold no uncommitted work.
    return std::all_of(tool.standardizedPaths().begin(), tool.standardizedPaths().end(),
                       [&](const std::string& path) {
                           auto status = repoStatusByPath.find(path);
                           return status != repoStatusByPath.end() &&
                                  status->second == GitWorktreeStatus::clean;
                       });
}

// The member pointer passed with each path and size names the summary field the bytes belong to.
// safeCleanupBytes() reads the same two fields to get this category's share.
void DeveloperResults::countSafeCleanup(SafeCleanupTally& tally) const {
    for (const auto& group : projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (countsAsSafeCleanup(artifact)) {
                tally.add(artifact.path, artifact.sizeBytes,
                          &SafeCleanupSummary::projectArtifactBytes);
            }
        }
    }
    for (const auto& tool : tools) {
        if (!countsAsSafeCleanup(tool)) {
            continue;
        }
        for (const auto& path : tool.standardizedPaths()) {
            // A folder whose own size is not known counts the tool's size
            // when it is the tool's only folder, else nothing.
            auto size = tool.pathSizeBytesByPath.find(path);
            // With a tool size of 500 and a single unmeasured folder this gives 500. With two
            // folders, of which only the first is measured at 200, it gives 200 and then 0, so the
            // tool's whole size never stands in for one folder among several.
            const std::int64_t bytes = size != tool.pathSizeBytesByPath.end() ? size->second
                                       : tool.paths().size() == 1             ? tool.sizeBytes
                                                                              : 0;
            tally.add(path, bytes, &SafeCleanupSummary::devToolBytes);
        }
    }
}

// Describes one folder of a tool, so a tool with three folders yields three candidates that share
// title and verdict. Size and git status are looked up by standardized path, while the candidate
// keeps the path as it was passed in.
DeletionCandidate DeveloperResults::devToolDeletionCandidate(const DevTool& tool,
                                                             const std::string& path) const {
    const auto standardized = PathContainment::standardized(path);
    DeletionCandidate candidate;
    candidate.title = tool.safetyInfo.headline;
    candidate.path = path;
    auto size = tool.pathSizeBytesByPath.find(standardized);
    if (size != tool.pathSizeBytesByPath.end()) {
        candidate.sizeBytes = size->second;
    } else {
        // The size of a tool with several folders cannot be split between them, so an unmeasured
        // folder shows 0 here.
        candidate.sizeBytes = tool.paths().size() == 1 ? tool.sizeBytes : 0;
    }
    candidate.safetyInfo = tool.safetyInfo;
    candidate.reinstallCommand = tool.safetyInfo.reinstallCommand;
    // The last path component is the subtitle whenever the policy returns none for this path.
    candidate.subtitle = OldToolVersionScanPolicy::deletionSubtitle(path, StandardFolders::home())
                             .value_or(PathText::lastComponentIgnoringTrailingSlashes(path));
    candidate.reinstallSafety = tool.reinstallSafety;
    auto status = repoStatusByPath.find(standardized);
    // A missing entry becomes unknown rather than clean, in line with countsAsSafeCleanup(), which
    // also refuses a folder it has no status for.
    candidate.gitStatus =
        status != repoStatusByPath.end() ? status->second : GitWorktreeStatus::unknown;
    return candidate;
}

// Git status and reinstall safety are fixed values here, not looked up. The path is standardized
// from folderURL, and an unmeasured device shows 0 bytes.
DeletionCandidate DeveloperResults::simulatorDeletionCandidate(const SimulatorDevice& device) {
    DeletionCandidate candidate;
    candidate.title = device.safetyInfo.headline;
    candidate.path = PathContainment::standardized(device.folderURL);
    candidate.sizeBytes = device.sizeOnDisk.value_or(0);
    candidate.safetyInfo = device.safetyInfo;
    candidate.reinstallSafety = ReinstallSafetyStatus::notApplicable;
    candidate.gitStatus = GitWorktreeStatus::clean;
    return candidate;
}

DeletionCandidate DeveloperResults::simulatorRuntimeDeletionCandidate(
    const SimulatorRuntime& runtime) {
    DeletionCandidate candidate;
    candidate.title = runtime.safetyInfo.headline;
    candidate.path = PathContainment::standardized(runtime.locationURL);
    candidate.sizeBytes = runtime.sizeBytes;
    candidate.safetyInfo = runtime.safetyInfo;
    candidate.subtitle = Bundle::localizedString("Build ") + runtime.build;
    candidate.reinstallSafety = ReinstallSafetyStatus::notApplicable;
    candidate.gitStatus = GitWorktreeStatus::clean;
    // The handle identifies the runtime by id and build, apart from its path. This is the only
    // candidate builder here that fills it.
    candidate.simulatorRuntime = SimulatorRuntimeHandle{runtime.id, runtime.build};
    return candidate;
}

// Keeps the path exactly as the row holds it, so it equals the key that ScanSelection::artifactIDs
// uses for the artefact.
DeletionCandidate DeveloperResults::artifactDeletionCandidate(
    const ProjectCacheArtifact& artifact) {
    DeletionCandidate candidate;
    candidate.title = artifact.safetyInfo.headline;
    candidate.path = artifact.path;
    candidate.sizeBytes = artifact.sizeBytes;
    candidate.safetyInfo = artifact.safetyInfo;
    candidate.reinstallCommand = artifact.safetyInfo.reinstallCommand;
    // The subtitle names the project folder, not the artefact: for the root "/work/shop/" it is
    // "shop".
    candidate.subtitle = PathText::lastComponentIgnoringTrailingSlashes(artifact.projectRoot);
    candidate.reinstallSafety = artifact.reinstallSafety;
    candidate.gitStatus = artifact.gitStatus;
    return candidate;
}

// Gives the runtimes on their own; selectedCandidates() appends the same list between the
// simulators and the project artefacts.
std::vector<DeletionCandidate> DeveloperResults::selectedSimulatorRuntimeCandidates(
    const ScanSelection& selection) const {
    std::vector<DeletionCandidate> candidates;
    forEachSelected(runtimes, selection.simulatorRuntimeIDs, [&](const SimulatorRuntime& runtime) {
        candidates.push_back(simulatorRuntimeDeletionCandidate(runtime));
    });
    return candidates;
}

// A tool counts once however many folders it has, while sizedItems() gives one item per folder, so
// the two can differ in number. Sizes are summed as stored, without raising negative ones to 0.
CategoryTotals DeveloperResults::totals() const {
    CategoryTotals totals;
    forEachCountedRow(*this, [&](const auto& row) {
        ++totals.count;
        totals.bytes += rowBytes(row);
    });
    return totals;
}

// Enrichment is not tested here although isScanning() includes it, so the category can be settled
// and scanning at the same time.
bool DeveloperResults::isSettled() const {
    return store_.hasSessionCacheScan() && !store_.isScanningAll() && !isScanningDeveloper &&
           !isScanningProjects;
}

bool DeveloperResults::isScanning() const {
    return store_.cacheScanStage() == CacheScanStage::devTools || isScanningDeveloper ||
           isScanningProjects || isEnriching;
}

bool DeveloperResults::isWaitingToScan() const {
    // The Developer half of a full scan waits for the App Caches half.
    return CategoryResults::isWaitingToScan() ||
           store_.cacheScanStage() == CacheScanStage::appCaches;
}

// The access check overrides the rest: rows on hand do not count as session results while the
// store asks for a rescan.
bool DeveloperResults::hasSessionResults() const {
    return !store_.cacheResultsNeedAccessRescan() &&
           (store_.hasSessionCacheScan() || !tools.empty() || !projectGroups.empty());
}

// The same test as hasSessionResults() without the access check. Simulators or runtimes alone do
// not make it true.
bool DeveloperResults::hasResults() const {
    return store_.hasSessionCacheScan() || !tools.empty() || !projectGroups.empty();
}

// One section missing from the store's savable set is enough for false. The lists themselves are
// not looked at, so an empty one does not stand in the way.
bool DeveloperResults::hasFinishedLists() const {
    for (auto section : {LastScanSection::devTools, LastScanSection::simulators,
                         LastScanSection::runtimes, LastScanSection::projects}) {
        if (store_.lastScanSavable().count(section) == 0) {
            return false;
        }
    }
    return true;
}

std::optional<std::int64_t> DeveloperResults::safeCleanupBytes(
    const SafeCleanupSummary& summary) const {
    return summary.devToolBytes + summary.projectArtifactBytes;
}

std::vector<OverviewSizedItem> DeveloperResults::sizedItems() const {
    std::vector<OverviewSizedItem> items;
    forEachCountedRow(*this, [&](const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        // The branch must be chosen at compile time, since rowPath has no overload for DevTool and
        // appendToolItems takes nothing else. decay_t strips the const and the reference, without
        // which the comparison with DevTool would never match.
        if constexpr (std::is_same_v<Row, DevTool>) {
            appendToolItems(row, items);
        } else {
            items.emplace_back(rowPath(row), std::max<std::int64_t>(rowBytes(row), 0));
        }
    });
    return items;
}

// Only inserts, so ids already selected stay. Simulators and runtimes are never selected here,
// just as countSafeCleanup() does not tally them.
void DeveloperResults::selectSafeRows(ScanSelection& selection) const {
    for (const auto& tool : tools) {
        if (countsAsSafeCleanup(tool)) {
            selection.devToolIDs.insert(tool.id());
        }
    }
    for (const auto& group : projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (countsAsSafeCleanup(artifact)) {
                selection.artifactIDs.insert(artifact.path);
            }
        }
    }
}

// Candidates come out as tools, simulators, runtimes and then artefacts, each in list order. Ids
// whose row has gone yield nothing.
std::vector<DeletionCandidate> DeveloperResults::selectedCandidates(
    const ScanSelection& selection) const {
    std::vector<DeletionCandidate> all;
    for (const auto& tool : tools) {
        if (tool.isDetected && selection.devToolIDs.count(tool.id()) != 0) {
            for (const auto& path : tool.paths()) {
                all.push_back(devToolDeletionCandidate(tool, path));
            }
        }
    }
    forEachSelected(simulators, selection.simulatorIDs, [&](const SimulatorDevice& device) {
        all.push_back(simulatorDeletionCandidate(device));
    });
    auto selectedRuntimes = selectedSimulatorRuntimeCandidates(selection);
    all.insert(all.end(), selectedRuntimes.begin(), selectedRuntimes.end());
    for (const auto& group : projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (selection.artifactIDs.count(artifact.path) != 0) {
                all.push_back(artifactDeletionCandidate(artifact));
            }
        }
    }
    return all;
}

// Counts rows, not folders: a detected tool with three folders adds 1 here but gives three entries
// in selectedCandidates(). The safety level plays no part, so a selected row counts even while its
// verdict is unknown.
CategoryTotals DeveloperResults::selectedTotals(const ScanSelection& selection) const {
    CategoryTotals totals;
    for (const auto& tool : tools) {
        if (selection.devToolIDs.count(tool.id()) != 0) {
            ++totals.count;
            totals.bytes += tool.sizeBytes;
        }
    }
    forEachSelected(simulators, selection.simulatorIDs, [&](const SimulatorDevice& device) {
        ++totals.count;
        totals.bytes += device.sizeOnDisk.value_or(0);
    });
    forEachSelected(runtimes, selection.simulatorRuntimeIDs, [&](const SimulatorRuntime& runtime) {
        ++totals.count;
        totals.bytes += runtime.sizeBytes;
    });
    for (const auto& group : projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (selection.artifactIDs.count(artifact.path) != 0) {
                ++totals.count;
                totals.bytes += artifact.sizeBytes;
            }
        }
    }
    return totals;
}

}  // namespace vorlo
