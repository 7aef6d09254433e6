#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/StorageOverview/EverythingElseBucket.hpp"
#include "core/StorageOverview/EverythingElseGroupBreakdown.hpp"
#include "core/StorageOverview/EverythingElseMeasurement.hpp"

namespace vorlo {

// The space the cleanable categories leave unexplained, attributed to the
// walked groups folder by folder (each byte once, nothing the categories
// count), then macOS and the Trash fitted into what is left, and the rest
// called System Data.
struct EverythingElseBreakdown {
    EverythingElseBreakdown() = default;
    EverythingElseBreakdown(const EverythingElseMeasurement& measurement,
                            const std::vector<OverviewSizedItem>& claimedFirst,
                            std::int64_t everythingElseBytes,
                            std::optional<std::int64_t> trashBytes, bool includesRecordedFigures,
                            std::int64_t floorBytes);

    std::map<EverythingElseGroup, EverythingElseGroupBreakdown> groups;
    std::int64_t everythingElseBytes = 0;
    std::optional<std::int64_t> macOSBytes;
    std::optional<std::int64_t> trashBytes;
    bool isComplete = false;
    std::optional<std::chrono::system_clock::time_point> completedAt;
    bool isApproximate = false;

    const EverythingElseGroupBreakdown* operator[](EverythingElseGroup group) const;
    std::int64_t measuredBytes() const;
    std::int64_t systemDataBytes() const;
    std::int64_t bytes(EverythingElseGroup group) const;
    std::int64_t bytes(EverythingElseBucket bucket) const;

    friend bool operator==(const EverythingElseBreakdown&,
                           const EverythingElseBreakdown&) = default;
};

}  // namespace vorlo
