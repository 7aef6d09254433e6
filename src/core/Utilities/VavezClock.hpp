#pragma once

#include <compare>

#include "core/Utilities/VavezDuration.hpp"

namespace vorlo {

// The monotonic clock of elapsed time: seconds since the system started,
// unaffected by changes of the wall clock.
struct VavezClock {
    struct Instant {
        double value = 0;

        static Instant now();
        constexpr Instant advanced(VavezDuration by) const { return {value + by.value}; }
        // The other instant minus this one.
        constexpr VavezDuration duration(Instant to) const { return {to.value - value}; }

        friend constexpr Instant operator+(Instant instant, VavezDuration duration) {
            return {instant.value + duration.value};
        }
        friend constexpr VavezDuration operator-(Instant left, Instant right) {
            return {left.value - right.value};
        }
        friend constexpr bool operator==(Instant a, Instant b) { return a.value == b.value; }
        friend constexpr auto operator<=>(Instant a, Instant b) { return a.value <=> b.value; }
    };

    // Callable on the type or on an instance.
    static Instant now() { return Instant::now(); }
};

}  // namespace vorlo
