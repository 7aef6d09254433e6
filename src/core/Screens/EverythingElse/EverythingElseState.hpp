#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Deletion/TrashStore.hpp"
#include "core/StorageOverview/EverythingElseBreakdown.hpp"
#include "core/StorageOverview/EverythingElseMeasurement.hpp"

namespace vorlo {

class VorloStore;
enum class EverythingElsePhase;

// The everything-else screen's figures and header: the four bucket figures
// as groups land, the status line, the footnote, and the measure button.
struct EverythingElseState {
    using TimePoint = std::chrono::system_clock::time_point;

    // 0 while the Trash is measured, none when it cannot be read.
    static std::optional<std::int64_t> trashBytes(TrashAccess access, std::int64_t bytes);
    // Whether a group already has a figure in an incomplete breakdown.
    static bool hasLanded(EverythingElseGroup group, const EverythingElseBreakdown& breakdown);
    // A bucket's figure: none until one of its groups landed; while the walk
    // runs "Managed by macOS" leaves out the unmeasured remainder.
    static std::optional<std::int64_t> bucketBytes(
        EverythingElseBucket bucket, const std::optional<EverythingElseBreakdown>& breakdown);
    // "3 of 9 groups" while measuring, else empty.
    static std::string statusLine(EverythingElsePhase phase,
                                  const std::optional<EverythingElseMeasurement>& measurement);
    static std::string footnote(const EverythingElseBreakdown& breakdown);
    static const std::string& footnoteInfo();

    // The header bar.
    static bool isBusy(EverythingElsePhase phase);
    static std::string measureTitle(EverythingElsePhase phase);
    static std::string measureSymbol(EverythingElsePhase phase);
    static std::string measuredHelp(EverythingElsePhase phase,
                                    const std::optional<EverythingElseMeasurement>& measurement,
                                    TimePoint now);
    // "Stop" while busy, else "Measure again".
    static void measureOrStop(VorloStore& store);
};

}  // namespace vorlo
