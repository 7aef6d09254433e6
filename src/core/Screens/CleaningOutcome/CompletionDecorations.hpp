#pragma once

#include <vector>

namespace vorlo {

// One particle of the completion confetti: it starts 72 points above the
// bottom edge, `xOffset` from the centre, and drifts up by `rise` while it
// scales to `endScale` and fades out.
struct CleanupCompletionConfettiParticle {
    enum class Kind { dot, sparkle };
    int id = 0;
    Kind kind = Kind::dot;
    double xOffset = 0;
    double rise = 0;
    double size = 0;
    double opacity = 0;
    double endScale = 1;
    double delay = 0;

    // The nine particles of the burst.
    static const std::vector<CleanupCompletionConfettiParticle>& all();
};

}  // namespace vorlo
