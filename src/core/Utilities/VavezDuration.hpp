#pragma once

#include <chrono>
#include <compare>
#include <concepts>
#include <stop_token>

namespace vorlo {

// A span of time in seconds, for timers, sleeps and flush timing.
struct VavezDuration {
    double value = 0;

    static constexpr VavezDuration seconds(double s) { return {s}; }
    template <std::integral Integer>
    static constexpr VavezDuration seconds(Integer s) {
        return {static_cast<double>(s)};
    }
    template <std::integral Integer>
    static constexpr VavezDuration milliseconds(Integer ms) {
        return {static_cast<double>(ms) / 1000.0};
    }

    // For the executors and waits of the standard library: whole nanoseconds,
    // clamped to what they can hold; zero for a negative or not-a-number value.
    std::chrono::nanoseconds chrono() const;

    friend constexpr VavezDuration operator+(VavezDuration a, VavezDuration b) {
        return {a.value + b.value};
    }
    friend constexpr VavezDuration operator-(VavezDuration a, VavezDuration b) {
        return {a.value - b.value};
    }
    friend constexpr bool operator==(VavezDuration a, VavezDuration b) {
        return a.value == b.value;
    }
    friend constexpr auto operator<=>(VavezDuration a, VavezDuration b) {
        return a.value <=> b.value;
    }
};

enum class VavezSleepResult { slept, cancelled };

// Suspends the calling worker thread for `duration`, ending early when `stop`
// is requested. Already cancelled: `cancelled` at once. Zero, negative or
// not-a-number durations return at once. Work on the main actor waits with
// MainActor::postAfter instead, which never blocks its thread.
[[nodiscard]] VavezSleepResult vavezSleep(VavezDuration duration, std::stop_token stop = {});

}  // namespace vorlo
