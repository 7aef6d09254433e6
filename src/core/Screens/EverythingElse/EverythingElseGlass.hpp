#pragma once

#include <optional>
#include <string>

#include "core/StorageOverview/EverythingElseMeasurement.hpp"
#include "core/Store/ScanStep.hpp"

namespace vorlo {

enum class EverythingElsePhase;

// The measuring overlay's capsule: whether it holds the progress ring or a
// spinner, and its title and subtitle.
struct EverythingElseGlass {
    bool showsRing = false;
    double fraction = 0;
    double ceiling = 0;
    std::string title;
    std::string subtitle;

    // The widest the capsule's text column gets.
    static constexpr double widestText = 360;

    static EverythingElseGlass make(EverythingElsePhase phase,
                                    const std::optional<EverythingElseMeasurement>& measurement,
                                    std::optional<ScanStep> runningStep);
    // The text width the capsule adopts for a measured width: none keeps the old.
    static std::optional<double> adoptedWidth(double measured, std::optional<double> current);
};

}  // namespace vorlo
