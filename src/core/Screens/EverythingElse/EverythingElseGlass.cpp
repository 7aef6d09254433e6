/*
 * Turns the measuring phase, the measurement so far and the running scan step into the overlay's
 * ring values and texts. It keeps no state, so each call builds the capsule afresh from its
 * arguments.
 */
#include "core/Screens/EverythingElse/EverythingElseGlass.hpp"

#include <algorithm>

#include "core/Screens/EverythingElse/EverythingElseStyle.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

EverythingElseGlass EverythingElseGlass::make(
    EverythingElsePhase phase, const std::optional<EverythingElseMeasurement>& measurement,
    std::optional<ScanStep> runningStep) {
    EverythingElseGlass glass;
    const bool walking =
        phase == EverythingElsePhase::measuring || phase == EverythingElsePhase::ready;
    // Without planned roots there is no walk to take a fraction of, so the ring stays off and both
    // numbers stay 0.
    if (walking && measurement && !measurement->plannedRoots.empty()) {
        glass.showsRing = true;
        glass.fraction = measurement->walkFraction();
        glass.ceiling = measurement->walkCeiling();
    }
    switch (phase) {
        case EverythingElsePhase::notMeasured:
            break;
        case EverythingElsePhase::waiting:
            // Waiting with no step running, or with this very step running, means nothing else is
            // in the way, so no other scan is named.
            if (!runningStep || *runningStep == ScanStep::everythingElse) {
                glass.title = Bundle::localizedString("Starting…");
            } else {
                glass.title =
                    Bundle::localizedFormat("Waiting for %@", {displayName(*runningStep)});
            }
            // An empty runningStep compares unequal to any step and so gets the general sentence.
            glass.subtitle =
                runningStep == ScanStep::cachesAndDevTools
                    ? Bundle::localizedString("Everything else is what they leave unsorted.")
                    : Bundle::localizedString("Scans run one at a time.");
            break;
        case EverythingElsePhase::measuring: {
            // While measuring, no current root is read as the walk being over but not yet wrapped
            // up.
            const auto current = measurement ? measurement->currentRoot() : std::nullopt;
            if (current) {
                glass.title = Bundle::localizedFormat("Measuring %@",
                                                      {EverythingElseStyle::name(current->group)});
                glass.subtitle = displayDirectoryPath(current->url);
            } else {
                glass.title = Bundle::localizedString("Measuring…");
                glass.subtitle = Bundle::localizedString("Finishing up");
            }
            break;
        }
        case EverythingElsePhase::ready:
            glass.title = Bundle::localizedString("Done");
            break;
    }
    return glass;
}

std::optional<double> EverythingElseGlass::adoptedWidth(double measured,
                                                        std::optional<double> current) {
    // Written as a negation so that NaN is turned away along with zero and negative widths. A
    // measured 420 becomes 360, and 0 keeps the current width.
    if (!(measured > 0)) {
        return current;
    }
    return std::min(measured, widestText);
}

}  // namespace vorlo
