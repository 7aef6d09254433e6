#pragma once

#include <chrono>

namespace vorlo {

// The app's busy indicator: a small broom sweeping to and fro over a coloured
// floor line while three small stars pulse. It is drawn in a 64 × 34 box that
// is scaled uniformly about its centre to the space it is given; every frame
// is computed from the clock, so all indicators on screen move in step. With
// Reduce Motion the picture stands still (the broom leaning 22° at the centre,
// the stars fully opaque) and is not redrawn.
struct SweepingActivity {
    // Where the parts stand at one moment, in the box's points (y grows
    // downwards, angles clockwise).
    struct Pose {
        // The broom's rotation about the top centre of its column.
        double broomAngleDegrees = 0;
        // The broom's move from its centred place.
        double broomOffsetX = 0;
        double broomOffsetY = 0;
        // The row of stars' move from its centred place.
        double starsOffsetX = 0;
        double starsOffsetY = 0;
        double starsOpacity = 1;
    };

    static constexpr double boxWidth = 64;
    static constexpr double boxHeight = 34;
    static constexpr double periodSeconds = 1.6;

    // The floor: a capsule below the centre, in the activity gradient.
    static constexpr double floorWidth = 56;
    static constexpr double floorHeight = 3;
    static constexpr double floorBelowCentre = 13;

    // The stars: a row of three "sparkle" symbols.
    static constexpr double starSpacing = 7;
    static constexpr double starPointSize = 9;

    // The broom: a column of the handle over the head, without spacing.
    static constexpr double handleWidth = 3;
    static constexpr double handleHeight = 17;
    static constexpr double headWidth = 18;
    static constexpr double headHeight = 8;
    static constexpr double headCornerRadius = 3;

    // The uniform scale of the box in a space of this size.
    static double scale(double width, double height);
    // Whether the picture is redrawn every frame.
    static bool redraws(bool reduceMotion, bool shown) { return shown && !reduceMotion; }
    // The swing's phase at `now`, from -1 to 1: a sine with a period of 1.6 s
    // counted from the reference date (1 January 2001); 0 with Reduce Motion.
    static double phase(std::chrono::system_clock::time_point now, bool reduceMotion);
    // The pose at a phase.
    static Pose pose(double phase, bool reduceMotion);
};

}  // namespace vorlo
