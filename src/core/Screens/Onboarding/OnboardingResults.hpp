#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Screens/Lists/BrandRowIcon.hpp"
#include "core/Screens/Onboarding/OnboardingComponents.hpp"
#include "core/Store/DeletionCandidate.hpp"

namespace vorlo {

class BrandIconService;

struct CacheItem;
class VorloStore;

// One of the four plain categories a safe clean's space comes from.
struct OnboardingResultsCategory {
    // The order is the build order and the tie-break of the sort.
    enum class Kind { appCaches, devArtifacts, browserCaches, systemJunk };

    Kind kind = Kind::appCaches;
    std::int64_t bytes = 0;

    Kind id() const { return kind; }
    std::string title() const;
    std::string symbol() const;

    friend bool operator==(const OnboardingResultsCategory&,
                           const OnboardingResultsCategory&) = default;
};

// The figures of the results step: the total and its breakdown.
struct OnboardingResultsSnapshot {
    std::int64_t totalBytes = 0;
    std::vector<OnboardingResultsCategory> categories;

    friend bool operator==(const OnboardingResultsSnapshot&,
                           const OnboardingResultsSnapshot&) = default;
};

// What a safe clean would take, summed into categories and turned into the
// first scan's finding rows. Everything reads the store's App Caches rows,
// developer tools and projects as they are now and keeps nothing.
namespace OnboardingResults {

// At most four categories, none empty, largest first (ties in kind order).
std::vector<OnboardingResultsCategory> resultsCategories(
    const VorloStore& store, const std::vector<DeletionCandidate>& candidates);
OnboardingResultsSnapshot snapshot(const VorloStore& store,
                                   const std::vector<DeletionCandidate>& candidates);
// The snapshot of what a safe clean with projects would take now.
OnboardingResultsSnapshot currentSnapshot(VorloStore& store);

// One finding per candidate, in order, with the icon of the row it came from.
std::vector<OnboardingScanFinding> findings(const VorloStore& store,
                                            const std::vector<DeletionCandidate>& candidates);
// The findings of the first `limit` safe-clean candidates.
std::vector<OnboardingScanFinding> scanFindings(VorloStore& store, std::size_t limit);

// The icon of every path the store knows: project artefacts, then developer
// tool paths, then App Caches folders, later entries winning.
std::map<std::string, OnboardingIconSource> iconSourcesByPath(const VorloStore& store);

// The icon a finding draws: the brand icon of the row it came from, as that
// row's list draws it (`icons` resolves it), or its symbol when the row is
// gone or the finding has none of its own.
BrandRowIcon findingIcon(const VorloStore& store, const OnboardingIconSource& source,
                         BrandIconService& icons);

bool isBrowserCacheItem(const CacheItem& item);
bool isSystemJunkCacheItem(const CacheItem& item);

}  // namespace OnboardingResults

}  // namespace vorlo
