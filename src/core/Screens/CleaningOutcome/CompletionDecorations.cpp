/*
 * Holds the fixed table of confetti particles, built once on first use and handed out by
 * reference, so callers share one unchanging set.
 */
#include "core/Screens/CleaningOutcome/CompletionDecorations.hpp"

namespace vorlo {

const std::vector<CleanupCompletionConfettiParticle>& CleanupCompletionConfettiParticle::all() {
    using P = CleanupCompletionConfettiParticle;
    // Values follow the member order of the struct: id, kind, xOffset, rise, size, opacity,
    // endScale, delay.
    static const std::vector<P> particles = {
        {0, Kind::dot, -150, -142, 6, 0.72, 1.2, 0},
        {1, Kind::sparkle, -108, -190, 12, 0.78, 0.9, 0.06},
        {2, Kind::dot, -64, -126, 5, 0.66, 1.1, 0.12},
        {3, Kind::dot, -24, -218, 7, 0.75, 1.0, 0.02},
        {4, Kind::sparkle, 18, -168, 10, 0.82, 0.95, 0.10},
        {5, Kind::dot, 58, -230, 5, 0.70, 1.15, 0.16},
        {6, Kind::dot, 104, -136, 6, 0.64, 1.2, 0.04},
        {7, Kind::sparkle, 148, -200, 11, 0.76, 0.9, 0.14},
        {8, Kind::dot, 194, -156, 4, 0.60, 1.1, 0.08},
    };
    return particles;
}

}  // namespace vorlo
