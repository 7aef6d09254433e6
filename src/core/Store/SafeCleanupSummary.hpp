#pragma once

#include <cstdint>

namespace vorlo {

// What a safe cleanup would remove now, per kind of row.
struct SafeCleanupSummary {
    std::int64_t appCacheBytes = 0;
    std::int64_t devToolBytes = 0;
    std::int64_t projectArtifactBytes = 0;

    std::int64_t totalBytes() const { return appCacheBytes + devToolBytes + projectArtifactBytes; }

    friend bool operator==(const SafeCleanupSummary&, const SafeCleanupSummary&) = default;
};

}  // namespace vorlo
