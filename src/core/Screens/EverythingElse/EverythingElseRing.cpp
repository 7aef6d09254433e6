/*
 * Computes the ring's value from two exponential curves that share a starting point, a fast one
 * towards measured progress and a slow one towards the goal. Each update builds a new Motion from
 * the value shown at that moment, so the ring doesn't jump.
 */
#include "core/Screens/EverythingElse/EverythingElseRing.hpp"

#include <algorithm>
#include <cmath>

namespace vorlo {

namespace {

constexpr double realConstant = 0.4;
constexpr double closingConstant = 0.12;
constexpr double goalConstant = 6;

double goalFor(double real, double ceiling) {
    return real >= 1 ? 1 : std::max(real, ceiling - EverythingElseRing::ceilingMargin);
}

}  // namespace

double EverythingElseRing::Motion::value(TimePoint at) const {
    const double elapsed = std::max(0.0, std::chrono::duration<double>(at - since).count());
    const double constant = real >= 1 ? closingConstant : realConstant;
    // Clamping to base holds the ring still when real is lower. From base 0 to real 0.5, this
    // curve reaches about 0.316 after 0.4 seconds.
    const double toReal =
        std::max(base, base + (real - base) * (1 - std::exp(-elapsed / constant)));
    const double toGoal = base + (goal - base) * (1 - std::exp(-elapsed / goalConstant));
    return std::min(1.0, std::max(toReal, toGoal));
}

EverythingElseRing::Motion EverythingElseRing::Motion::continuing(double newReal, double ceiling,
                                                                  TimePoint at) const {
    return {value(at), at, newReal, goalFor(newReal, ceiling)};
}

EverythingElseRing::Motion EverythingElseRing::Motion::starting(double fraction, double ceiling,
                                                                TimePoint at) {
    return {fraction, at, fraction, std::max(fraction, ceiling - ceilingMargin)};
}

}  // namespace vorlo
