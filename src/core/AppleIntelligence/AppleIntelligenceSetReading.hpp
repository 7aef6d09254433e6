#pragma once

#include <cstdint>
#include <optional>

#include "core/AppleIntelligence/AppleIntelligenceFolderState.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelSet.hpp"

namespace vorlo {

// What is on disk for one asset set.
struct AppleIntelligenceSetReading {
    AppleIntelligenceModelSet set;
    // The set's asset records that count as being on disk.
    int recordsOnDisk = 0;
    // The set's asset records the system marks as being removed.
    int eliminating = 0;
    // The newest version of each asset, added up; nothing unless every size is known.
    std::optional<std::int64_t> latestBytes;
    AppleIntelligenceFolderState folder = AppleIntelligenceFolderState::unknown;

    bool isPresent() const {
        return recordsOnDisk > 0 || folder == AppleIntelligenceFolderState::holdsFiles;
    }
    friend bool operator==(const AppleIntelligenceSetReading&,
                           const AppleIntelligenceSetReading&) = default;
};

}  // namespace vorlo
