#pragma once

#include <cstdint>
#include <vector>

#include "core/Screens/Onboarding/OnboardingResults.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class VorloStore;

// What a scan found in the places only Full Disk Access opens: the bytes a
// safe clean would take there, their categories, and whether the scan had not
// settled yet when it was read.
struct LockedPlacesFindings {
    // 500 MB: from here the finding leads the screen that shows it.
    static constexpr std::int64_t worthLeadingBytes = 524'288'000;

    std::int64_t bytes = 0;
    std::vector<OnboardingResultsCategory> categories;
    bool isPartial = false;

    bool isWorthLeadingWith() const { return bytes >= worthLeadingBytes; }
    friend bool operator==(const LockedPlacesFindings&, const LockedPlacesFindings&) = default;
};

namespace LockedPlaces {

// How often the scan checks whether the follow-up work has settled, and for
// how long at most after the full scan ended.
inline constexpr std::chrono::milliseconds settleCheckInterval{250};
inline constexpr std::chrono::seconds settleTimeout{30};

// Runs a full scan, waits (at most 30 s, or until cancelled) for project
// discovery and the enrichment of cache and developer rows, then sums the
// safe-clean candidates (with projects) that lie in places only Full Disk
// Access opens. Never fails.
MainTask<LockedPlacesFindings> scan(VorloStore& store);

}  // namespace LockedPlaces

}  // namespace vorlo
