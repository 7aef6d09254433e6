#include <algorithm>

#include "core/Developer/ReinstallSafetyEvaluator.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

ReinstallSafetyStatus cacheReinstallStatus(const std::string& standardizedPath) {
    if (PathText::asciiLowercased(PathText::lastComponent(standardizedPath)) == "deriveddata") {
        return ReinstallSafetyStatus::notApplicable;
    }
    return ReinstallSafetyEvaluator::evaluateByFolderNameDeleting(standardizedPath);
}

GitWorktreeStatus lookUp(const GitStatusMap& answer, const std::string& path) {
    auto found = answer.find(PathContainment::standardized(path));
    return found == answer.end() ? GitWorktreeStatus::unknown : found->second;
}

struct CacheRowStatuses {
    ReinstallSafetyStatus reinstall = ReinstallSafetyStatus::notApplicable;
    GitWorktreeStatus git = GitWorktreeStatus::clean;
};

// The rows whose verdicts one turn works out.
constexpr std::size_t kRowsPerSlice = 500;

// A row's verdicts: the most severe of its folders'.
CacheRowStatuses cacheRowStatuses(const CacheItem& row, const GitStatusMap& answer) {
    CacheRowStatuses statuses;
    for (const auto& location : row.locations()) {
        auto standardized = PathContainment::standardized(location.path);
        auto reinstall = cacheReinstallStatus(standardized);
        if (severityRank(reinstall) > severityRank(statuses.reinstall)) {
            statuses.reinstall = reinstall;
        }
        auto git = lookUp(answer, standardized);
        if (severityRank(git) > severityRank(statuses.git)) {
            statuses.git = git;
        }
    }
    return statuses;
}

// The row with its statuses from `answer`: the same row when they are the
// ones it has.
CacheRowList::Handle withStatuses(const CacheRowList::Handle& row, const GitStatusMap& answer) {
    const auto statuses = cacheRowStatuses(*row, answer);
    if (row->reinstallSafety == statuses.reinstall && row->gitStatus == statuses.git) {
        return row;
    }
    auto hydrated = *row;
    hydrated.reinstallSafety = statuses.reinstall;
    hydrated.gitStatus = statuses.git;
    return std::make_shared<const CacheItem>(std::move(hydrated));
}

}  // namespace

MainTask<void> VorloStore::hydrateCacheSafetyMetadataParallel(std::int64_t generation) {
    if (caches_->rows.empty()) {
        co_return;
    }
    assign(caches_->isEnriching, true);
    auto request = ++caches_->hydrationRequests;
    // A newer scan or a newer request asked since: this answer must not
    // overwrite what the newer one brings.
    auto superseded = [&] {
        if (isCurrent(generation) && request == caches_->hydrationRequests) {
            return false;
        }
        if (request == caches_->hydrationRequests) {
            assign(caches_->isEnriching, false);
        }
        return true;
    };
    for (;;) {
        const auto revision = caches_->revision;
        // The folders are listed a slice a turn as well; rows changed
        // meanwhile start the listing again.
        std::vector<std::string> paths;
        for (std::size_t next = 0; revision == caches_->revision && next < caches_->rows.size();) {
            if (next > 0) {
                co_await yieldToMainActor();
                if (superseded()) {
                    co_return;
                }
            }
            const auto end = std::min(caches_->rows.size(), next + kRowsPerSlice);
            for (; next < end; ++next) {
                for (const auto& location : caches_->rows[next].locations()) {
                    paths.push_back(location.path);
                }
            }
        }
        if (revision != caches_->revision) {
            continue;
        }
        auto answer = co_await scanSources_.gitStatuses(std::move(paths));
        if (superseded()) {
            co_return;
        }
        // A slice of rows a turn, so that many rows never hold the main actor
        // for long; rows changed meanwhile are asked about again. A row whose
        // statuses differ is copied with them, in its slice; the others are
        // shared as they are.
        CacheRowList::Handles hydrated;
        hydrated.reserve(caches_->rows.size());
        // Published as what changed, so that an open list updates only those
        // rows rather than taking every row again.
        StagedCacheRows::Flushed changed;
        changed.changedIDs.emplace();
        while (revision == caches_->revision && hydrated.size() < caches_->rows.size()) {
            if (!hydrated.empty()) {
                co_await yieldToMainActor();
                if (superseded()) {
                    co_return;
                }
            }
            const auto end = std::min(caches_->rows.size(), hydrated.size() + kRowsPerSlice);
            for (auto index = hydrated.size(); index < end; ++index) {
                const auto& row = caches_->rows.handles()[index];
                hydrated.push_back(withStatuses(row, answer));
                if (hydrated.back() != row) {
                    changed.made.push_back(index);
                    changed.changedIDs->push_back(row->id());
                }
            }
        }
        if (revision != caches_->revision) {
            continue;
        }
        if (!changed.made.empty()) {
            publishCacheItems(CacheRowList(std::move(hydrated)), &changed);
        }
        assign(caches_->isEnriching, false);
        co_return;
    }
}

MainTask<void> VorloStore::hydrateDeveloperToolRepoStatusesParallel(std::int64_t generation) {
    std::vector<std::string> paths;
    for (const auto& tool : developer_->tools) {
        paths.insert(paths.end(), tool.paths().begin(), tool.paths().end());
    }
    if (paths.empty()) {
        setDevToolRepoStatusByPath({});
        co_return;
    }
    auto request = ++developer_->toolHydrationRequests;
    auto answer = co_await scanSources_.gitStatuses(std::move(paths));
    if (!isCurrent(generation) || request != developer_->toolHydrationRequests) {
        co_return;
    }
    setDevToolRepoStatusByPath(std::move(answer));
}

MainTask<void> VorloStore::hydrateDeveloperGitStatusesParallel(std::int64_t generation) {
    std::vector<std::string> paths;
    for (const auto& group : developer_->projectGroups) {
        for (const auto& artifact : group.artifacts) {
            paths.push_back(artifact.path);
        }
    }
    if (paths.empty()) {
        co_return;
    }
    auto request = ++developer_->artifactHydrationRequests;
    auto answer = co_await scanSources_.gitStatuses(std::move(paths));
    if (!isCurrent(generation) || request != developer_->artifactHydrationRequests) {
        co_return;
    }
    auto groups = developer_->projectGroups;
    for (auto& group : groups) {
        for (auto& artifact : group.artifacts) {
            artifact.gitStatus = lookUp(answer, artifact.path);
        }
    }
    setProjectGroups(std::move(groups));
}

void VorloStore::refreshExclusionListsIfChanged() {
    if (ExcludedPathsStore::allExcludedPaths() == excludedPaths_ &&
        ExcludedSimulatorRuntimesStore::allEntries() == excludedSimulatorRuntimes_) {
        return;
    }
    refreshExcludedPaths();
}

}  // namespace vorlo
