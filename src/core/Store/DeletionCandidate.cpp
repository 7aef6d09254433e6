/*
 * Turns a cache row into one candidate per folder and reduces candidate lists to distinct folders.
 * The safety verdict and git status come from the row and are the same for its candidates, while
 * title, subtitle, size and reinstall safety are set per folder. Both reducing functions compare
 * standardized paths, so they agree on which folders are distinct.
 */
#include "core/Store/DeletionCandidate.hpp"

#include <set>

#include "core/Developer/ReinstallSafetyEvaluator.hpp"
#include "core/Utilities/CacheHeadline.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo {

namespace {

// The path's components, the root "/" counting as the first.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    if (!path.empty() && path.front() == '/') {
        parts.emplace_back("/");
    }
    for (auto& part : PathText::components(path)) {
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

std::string DeletionCandidate::cacheLocationLabel(const CacheLocation& location) {
    const auto parts = components(location.path);
    // The bound adds to `j` because `parts.size() - 2` would wrap around for a path of fewer than
    // two components.
    for (std::size_t j = 0; j + 2 < parts.size(); ++j) {
        // For folder name `Foo`, `/Library/Application Support/Foo/Cache/v1` gives `Cache/v1`. A
        // path that ends at `Foo` has nothing below it and falls back to the folder name.
        if (parts[j] == "Library" && parts[j + 1] == "Application Support" &&
            parts[j + 2] == location.folderName) {
            if (j + 3 >= parts.size()) {
                break;
            }
            std::string label;
            for (std::size_t k = j + 3; k < parts.size(); ++k) {
                label += (label.empty() ? "" : "/") + parts[k];
            }
            return label;
        }
    }
    return location.folderName;
}

std::vector<DeletionCandidate> DeletionCandidate::deletionCandidates(const CacheItem& item) {
    std::vector<DeletionCandidate> candidates;
    for (const auto& location : item.locations()) {
        DeletionCandidate candidate;
        const auto last = PathText::lastComponentIgnoringTrailingSlashes(location.path);
        candidate.title = CacheHeadline::localized(item.appName, last, location.folderName);
        candidate.path = location.path;
        candidate.sizeBytes = location.sizeBytes;
        candidate.safetyInfo = item.safetyInfo;
        candidate.reinstallCommand = item.safetyInfo.reinstallCommand;
        candidate.subtitle = cacheLocationLabel(location);
        // A folder named `DerivedData`, in whatever letter case, skips the evaluator, so
        // `needsReinstallFriction` stays false for it.
        candidate.reinstallSafety =
            PathText::asciiLowercased(last) == "deriveddata"
                ? ReinstallSafetyStatus::notApplicable
                : ReinstallSafetyEvaluator::evaluateByFolderNameDeleting(location.path);
        candidate.gitStatus = item.gitStatus;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

std::vector<std::string> uniqueStandardizedPaths(const std::vector<DeletionCandidate>& candidates) {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    for (const auto& candidate : candidates) {
        auto path = PathContainment::standardized(candidate.path);
        // `insert` copies the path into `seen`, which leaves `path` whole to be moved into the
        // result.
        if (seen.insert(path).second) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::vector<DeletionCandidate> firstCandidatePerStandardizedPath(
    std::vector<DeletionCandidate> candidates) {
    std::vector<DeletionCandidate> kept;
    std::set<std::string> seen;
    for (auto& candidate : candidates) {
        // The standardized path serves only as the key: the kept candidate retains its own
        // spelling, and a later repeat goes along with its size.
        if (seen.insert(PathContainment::standardized(candidate.path)).second) {
            kept.push_back(std::move(candidate));
        }
    }
    return kept;
}

}  // namespace vorlo
