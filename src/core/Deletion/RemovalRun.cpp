#include "core/Deletion/RemovalRun.hpp"

#include <chrono>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

namespace {

constexpr const char* safetySkipReason = "This file was skipped for safety";

template <typename Value>
std::optional<Value> lookup(const FileDeleter::PathMap<Value>* map, const std::string& key) {
    if (map == nullptr) {
        return std::nullopt;
    }
    auto found = map->find(key);
    return found == map->end() ? std::nullopt : std::optional<Value>(found->second);
}

}  // namespace

std::optional<std::string> RemovalRun::displayName(const std::string& key) const {
    return lookup(pathToDisplayName, key);
}

std::optional<std::int64_t> RemovalRun::expectedSize(const std::string& key) const {
    return lookup(pathToExpectedSizeBytes, key);
}

std::optional<std::string> RemovalRun::simulatorRuntimeID(const std::string& key) const {
    return lookup(simulatorRuntimeIDsByPath, key);
}

void RemovalRun::progress(const DeletionProgressEvent& event) const {
    if (onProgress) {
        onProgress(event);
    }
}

void RemovalRun::moving(std::vector<RemovedPath> items) const {
    if (onRemoval) {
        onRemoval({RemovalNotice::Kind::moving, std::move(items)});
    }
}

void RemovalRun::moved(RemovedPath item) const {
    if (onRemoval) {
        onRemoval({RemovalNotice::Kind::moved, {std::move(item)}});
    }
}

void RemovalRun::safetySkip(const std::string& path, const std::optional<std::string>& name,
                            const DeletionRoute& itemRoute) {
    skippedItems.emplace_back(path, name, safetySkipReason, true, itemRoute);
}

DeletionReport RemovalRun::report(std::optional<VolumeCapacity> before,
                                  std::optional<VolumeCapacity> after) {
    DeletionReport result;
    result.bytesMovedToTrash = bytesMovedToTrash;
    result.bytesRemovedDirectly = bytesRemovedDirectly;
    result.deletedItems = std::move(deletedItems);
    result.failedItems = std::move(failedItems);
    result.skippedItems = std::move(skippedItems);
    result.capacityBefore = before;
    result.capacityAfter = after;
    result.timestamp = std::chrono::system_clock::now();
    result.ownershipWarningPaths = std::move(ownershipWarningPaths);
    result.keptRuntimeDownloads = std::move(keptRuntimeDownloads);
    return result;
}

void RemovalRun::movePrivileged(const std::vector<std::string>& paths,
                                const std::set<UUID>& candidateIDs) {
    static const PathMap<std::string> noNames;
    const PathMap<std::string>& names = pathToDisplayName ? *pathToDisplayName : noNames;
    std::vector<RemovedPath> handedOver;
    for (const FailedDeletionItem& item : failedItems) {
        if (candidateIDs.count(item.id) > 0) {
            handedOver.push_back({item.path, item.sizeBytes,
                                  lookup(&names, PathContainment::standardized(item.path))
                                      .value_or(item.displayName),
                                  true, std::nullopt});
        }
    }
    moving(std::move(handedOver));
    const PrivilegedMoveResult result = effects.privilegedMover(paths);
    FileDeleter::foldPrivilegedResult(result, candidateIDs, bytesMovedToTrash, deletedItems,
                                      failedItems, ownershipWarningPaths, names, onProgress,
                                      onRemoval);
}

}  // namespace vorlo
