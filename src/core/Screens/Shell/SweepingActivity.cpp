/*
 * Computes the indicator's frames from the clock alone: phase turns a time into a swing value, and
 * pose turns that value into rotation, offsets and opacity. scale fits the box into the available
 * space.
 */
#include "core/Screens/Shell/SweepingActivity.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlo {

namespace {

// The reference date, 1 January 2001 00:00 UTC, in seconds of the Unix clock.
constexpr std::chrono::seconds referenceDate{978'307'200};

constexpr double restingAngleDegrees = 22;
constexpr double swingDegrees = 32;
constexpr double broomTravel = 19;
constexpr double broomLift = -3;
constexpr double starsDrift = -7;
constexpr double starsDrop = 6;
constexpr double dimmestStars = 0.4;

}  // namespace

double SweepingActivity::scale(double width, double height) {
    // The tighter side decides: a space of 128 × 34 gives min(2, 1) = 1.
    return std::max(0.0, std::min(width / boxWidth, height / boxHeight));
}

double SweepingActivity::phase(std::chrono::system_clock::time_point now, bool reduceMotion) {
    if (reduceMotion) {
        return 0;
    }
    const double seconds =
        std::chrono::duration<double>(now.time_since_epoch() - referenceDate).count();
    double within = std::fmod(seconds, periodSeconds);
    if (within < 0) {
        within += periodSeconds;
    }
    return std::sin(2 * std::numbers::pi * within / periodSeconds);
}

SweepingActivity::Pose SweepingActivity::pose(double phase, bool reduceMotion) {
    const double p = reduceMotion ? 0 : phase;
    Pose pose;
    // Swings about the resting lean, from -10° at phase -1 to 54° at phase 1.
    pose.broomAngleDegrees = restingAngleDegrees + swingDegrees * p;
    pose.broomOffsetX = broomTravel * p;
    pose.broomOffsetY = broomLift;
    pose.starsOffsetX = starsDrift * p;
    pose.starsOffsetY = starsDrop;
    // The absolute value brightens the stars towards both ends of the swing, from 0.4 in the
    // middle to 1.
    pose.starsOpacity = reduceMotion ? 1 : dimmestStars + (1 - dimmestStars) * std::abs(p);
    return pose;
}

}  // namespace vorlo
