/*
 * Runs the store's full scan, gives its follow-up work a bounded time to settle, then totals the
 * cleanup candidates that lie in protected places. A timeout or cancellation is no error: the
 * findings come back as they stand, marked partial if work is still running.
 */
#include "core/Screens/Onboarding/LockedPlacesFindings.hpp"

#include "core/Safety/ProtectedLocations.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::LockedPlaces {

namespace {

bool stillSettling(const VorloStore& store) {
    return store.isScanningProjects() || store.isEnrichingDeveloper() || store.isEnrichingGeneral();
}

}  // namespace

MainTask<LockedPlacesFindings> scan(VorloStore& store) {
    co_await store.scanAll();
    // 30 s at 250 ms apiece gives 120 checks.
    const int checks = static_cast<int>(settleTimeout / settleCheckInterval);
    for (int i = 0; i < checks && stillSettling(store) && !currentTaskIsCancelled(); ++i) {
        co_await sleepFor(settleCheckInterval);
    }
    const std::string home = StandardFolders::home();
    std::vector<DeletionCandidate> locked;
    LockedPlacesFindings findings;
    for (auto& candidate : store.manualSafeCleanupCandidates(true)) {
        // Lexically: a path that reaches a protected place through ".." is in it.
        if (ProtectedLocations::contains(candidate.path, home)) {
            // A negative size counts as zero, so it cannot lower the total.
            findings.bytes += std::max<std::int64_t>(candidate.sizeBytes, 0);
            locked.push_back(std::move(candidate));
        }
    }
    findings.categories = OnboardingResults::resultsCategories(store, locked);
    findings.isPartial = stillSettling(store);
    co_return findings;
}

}  // namespace vorlo::LockedPlaces
