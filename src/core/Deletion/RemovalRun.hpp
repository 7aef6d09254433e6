#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Deletion/FileDeleter.hpp"
#include "core/Deletion/RemovalNotice.hpp"

namespace vorlo {

// One item of a cleaning batch, with what the caller said about it.
struct RemovalItem {
    const std::string& path;
    std::string key;  // the standardized path
    std::optional<std::string> mappedName;
    std::string name;  // the caller's name, else the last path component
    // The caller's size, else measured; known only after the gate.
    std::int64_t size = 0;
};

// The accumulators of one removal run, the inputs its items share, and its
// cached Full Disk Access answer. Routes record their outcomes here.
struct RemovalRun {
    template <typename Value>
    using PathMap = FileDeleter::PathMap<Value>;

    explicit RemovalRun(const FileDeleter::Effects& effects) : effects(effects) {}

    const FileDeleter::Effects& effects;
    DeletionRoute route;
    DeletionProgressCallback onProgress;
    RemovalNoticeCallback onRemoval;
    std::stop_token stop;
    // A batch's inputs (empty for other runs), keyed by standardized path.
    const PathMap<std::string>* pathToDisplayName = nullptr;
    const PathMap<std::int64_t>* pathToExpectedSizeBytes = nullptr;
    const PathMap<std::string>* simulatorRuntimeIDsByPath = nullptr;
    // A run of picked items: those the privileged helper may move when the
    // plain move fails, and the app bundles chosen for removal (none for
    // other runs).
    const FileDeleter::PathSet* privilegedEligiblePaths = nullptr;
    const FileDeleter::PathSet* privilegedBundlePaths = nullptr;

    std::int64_t bytesMovedToTrash = 0;
    std::int64_t bytesRemovedDirectly = 0;
    std::vector<DeletedItem> deletedItems;
    std::vector<FailedDeletionItem> failedItems;
    std::vector<SkippedDeletionItem> skippedItems;
    std::vector<std::string> ownershipWarningPaths;
    std::vector<KeptRuntimeDownload> keptRuntimeDownloads;
    std::optional<bool> fullDiskAccess;
    // Items a route keeps for its `finish`, by route.
    std::map<const void*, std::vector<std::string>> held;

    std::optional<std::string> displayName(const std::string& key) const;
    std::optional<std::int64_t> expectedSize(const std::string& key) const;
    std::optional<std::string> simulatorRuntimeID(const std::string& key) const;

    void progress(const DeletionProgressEvent& event) const;
    // The notices of one hand-over, and of one item that went.
    void moving(std::vector<RemovedPath> items) const;
    void moved(RemovedPath item) const;
    // Asks the privileged helper to move `paths` and folds its answer into
    // the run: of `candidateIDs` (their failed items), those it moved become
    // deleted items.
    void movePrivileged(const std::vector<std::string>& paths, const std::set<UUID>& candidateIDs);
    // The item was kept back for safety, with the one sentence the app shows.
    void safetySkip(const std::string& path, const std::optional<std::string>& name,
                    const DeletionRoute& itemRoute);
    DeletionReport report(std::optional<VolumeCapacity> before,
                          std::optional<VolumeCapacity> after);
};

}  // namespace vorlo
