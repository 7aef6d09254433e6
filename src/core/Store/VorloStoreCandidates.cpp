#include <algorithm>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

template <class Rows, class Selected>
void forEachSelected(const Rows& rows, const Selected& selected, auto&& body) {
    for (const auto& row : rows) {
        if (selected.count(row.id) != 0) {
            body(row);
        }
    }
}

}  // namespace

DeletionCandidate VorloStore::devToolDeletionCandidate(const DevTool& tool,
                                                       const std::string& path) const {
    const auto standardized = PathContainment::standardized(path);
    DeletionCandidate candidate;
    candidate.title = tool.safetyInfo.headline;
    candidate.path = path;
    auto size = tool.pathSizeBytesByPath.find(standardized);
    if (size != tool.pathSizeBytesByPath.end()) {
        candidate.sizeBytes = size->second;
    } else {
        candidate.sizeBytes = tool.paths().size() == 1 ? tool.sizeBytes : 0;
    }
    candidate.safetyInfo = tool.safetyInfo;
    candidate.reinstallCommand = tool.safetyInfo.reinstallCommand;
    candidate.subtitle = OldToolVersionScanPolicy::deletionSubtitle(path, StandardFolders::home())
                             .value_or(PathText::lastComponentIgnoringTrailingSlashes(path));
    candidate.reinstallSafety = tool.reinstallSafety;
    auto status = devToolRepoStatusByPath_.find(standardized);
    candidate.gitStatus =
        status != devToolRepoStatusByPath_.end() ? status->second : GitWorktreeStatus::unknown;
    return candidate;
}

DeletionCandidate VorloStore::simulatorDeletionCandidate(const SimulatorDevice& device) const {
    DeletionCandidate candidate;
    candidate.title = device.safetyInfo.headline;
    candidate.path = PathContainment::standardized(device.folderURL);
    candidate.sizeBytes = device.sizeOnDisk.value_or(0);
    candidate.safetyInfo = device.safetyInfo;
    candidate.reinstallSafety = ReinstallSafetyStatus::notApplicable;
    candidate.gitStatus = GitWorktreeStatus::clean;
    return candidate;
}

DeletionCandidate VorloStore::simulatorRuntimeDeletionCandidate(
    const SimulatorRuntime& runtime) const {
    DeletionCandidate candidate;
    candidate.title = runtime.safetyInfo.headline;
    candidate.path = PathContainment::standardized(runtime.locationURL);
    candidate.sizeBytes = runtime.sizeBytes;
    candidate.safetyInfo = runtime.safetyInfo;
    candidate.subtitle = Bundle::localizedString("Build ") + runtime.build;
    candidate.reinstallSafety = ReinstallSafetyStatus::notApplicable;
    candidate.gitStatus = GitWorktreeStatus::clean;
    candidate.simulatorRuntime = SimulatorRuntimeHandle{runtime.id, runtime.build};
    return candidate;
}

DeletionCandidate VorloStore::artifactDeletionCandidate(
    const ProjectCacheArtifact& artifact) const {
    DeletionCandidate candidate;
    candidate.title = artifact.safetyInfo.headline;
    candidate.path = artifact.path;
    candidate.sizeBytes = artifact.sizeBytes;
    candidate.safetyInfo = artifact.safetyInfo;
    candidate.reinstallCommand = artifact.safetyInfo.reinstallCommand;
    candidate.subtitle = PathText::lastComponentIgnoringTrailingSlashes(artifact.projectRoot);
    candidate.reinstallSafety = artifact.reinstallSafety;
    candidate.gitStatus = artifact.gitStatus;
    return candidate;
}

std::vector<DeletionCandidate> VorloStore::selectedSimulatorRuntimeCandidates() const {
    std::vector<DeletionCandidate> candidates;
    forEachSelected(simulatorRuntimes_, scanSelection_.simulatorRuntimeIDs,
                    [&](const SimulatorRuntime& runtime) {
                        candidates.push_back(simulatorRuntimeDeletionCandidate(runtime));
                    });
    return candidates;
}

std::vector<DeletionCandidate> VorloStore::deletionCandidates() const {
    std::vector<DeletionCandidate> all;
    for (const auto& item : cacheItems_) {
        if (scanSelection_.cacheIDs.count(item.id()) != 0) {
            auto located = DeletionCandidate::deletionCandidates(item);
            all.insert(all.end(), located.begin(), located.end());
        }
    }
    for (const auto& tool : devTools_) {
        if (tool.isDetected && scanSelection_.devToolIDs.count(tool.id()) != 0) {
            for (const auto& path : tool.paths()) {
                all.push_back(devToolDeletionCandidate(tool, path));
            }
        }
    }
    forEachSelected(
        simulatorDevices_, scanSelection_.simulatorIDs,
        [&](const SimulatorDevice& device) { all.push_back(simulatorDeletionCandidate(device)); });
    auto runtimes = selectedSimulatorRuntimeCandidates();
    all.insert(all.end(), runtimes.begin(), runtimes.end());
    for (const auto& group : projectGroups_) {
        for (const auto& artifact : group.artifacts) {
            if (scanSelection_.artifactIDs.count(artifact.path) != 0) {
                all.push_back(artifactDeletionCandidate(artifact));
            }
        }
    }
    // One folder reached from two rows, or under two spellings, is cleaned and
    // counted once: the earlier kind of row wins.
    auto unique = firstCandidatePerStandardizedPath(std::move(all));
    std::stable_sort(unique.begin(), unique.end(),
                     [](const DeletionCandidate& a, const DeletionCandidate& b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    return unique;
}

std::vector<DeletionCandidate> VorloStore::deletionCandidatesForSheet() const {
    return deletionSheetCandidates_ ? *deletionSheetCandidates_ : deletionCandidates();
}

std::int64_t VorloStore::selectedCount() const {
    std::int64_t count = 0;
    for (const auto& item : cacheItems_) {
        count += static_cast<std::int64_t>(scanSelection_.cacheIDs.count(item.id()));
    }
    for (const auto& tool : devTools_) {
        count += static_cast<std::int64_t>(scanSelection_.devToolIDs.count(tool.id()));
    }
    forEachSelected(simulatorDevices_, scanSelection_.simulatorIDs,
                    [&](const SimulatorDevice&) { ++count; });
    forEachSelected(simulatorRuntimes_, scanSelection_.simulatorRuntimeIDs,
                    [&](const SimulatorRuntime&) { ++count; });
    for (const auto& group : projectGroups_) {
        for (const auto& artifact : group.artifacts) {
            count += static_cast<std::int64_t>(scanSelection_.artifactIDs.count(artifact.path));
        }
    }
    return count;
}

std::int64_t VorloStore::selectedTotalBytes() const {
    std::int64_t bytes = 0;
    for (const auto& item : cacheItems_) {
        if (scanSelection_.cacheIDs.count(item.id()) != 0) {
            bytes += item.sizeBytes();
        }
    }
    for (const auto& tool : devTools_) {
        if (scanSelection_.devToolIDs.count(tool.id()) != 0) {
            bytes += tool.sizeBytes;
        }
    }
    forEachSelected(simulatorDevices_, scanSelection_.simulatorIDs,
                    [&](const SimulatorDevice& device) { bytes += device.sizeOnDisk.value_or(0); });
    forEachSelected(simulatorRuntimes_, scanSelection_.simulatorRuntimeIDs,
                    [&](const SimulatorRuntime& runtime) { bytes += runtime.sizeBytes; });
    for (const auto& group : projectGroups_) {
        for (const auto& artifact : group.artifacts) {
            if (scanSelection_.artifactIDs.count(artifact.path) != 0) {
                bytes += artifact.sizeBytes;
            }
        }
    }
    return bytes;
}

std::map<std::string, std::string> VorloStore::simulatorRuntimeIDsByPath() const {
    std::map<std::string, std::string> ids;
    for (const auto& runtime : simulatorRuntimes_) {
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
    return !permanentlyDeletedCandidateIDs(candidates).empty();
}

}  // namespace vorlo
