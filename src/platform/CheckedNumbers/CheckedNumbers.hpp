#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Numbers read from other programs' files or from the user's settings arrive
// as doubles or large integers; converting them as they come is undefined
// behaviour when they are out of range. These answer nothing instead.
namespace vorlo::CheckedNumbers {

using TimePoint = std::chrono::system_clock::time_point;

// The value of one hexadecimal digit (either case); -1 for any other character.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The whole part of `value` as a 64-bit integer; nothing for NaN, infinities
// and values outside the type's range.
inline std::optional<std::int64_t> int64FromDouble(double value) {
    // 2^63 is exact as a double; every double below it converts.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

// The instant `seconds` after 1970-01-01T00:00:00Z, when the clock can hold it
// (roughly the years 1678 to 2261 with nanosecond ticks).
inline std::optional<TimePoint> timePointFromSeconds(double seconds) {
    using Ticks = TimePoint::duration;
    constexpr double ticksPerSecond = static_cast<double>(Ticks::period::den) / Ticks::period::num;
    const auto ticks = int64FromDouble(seconds * ticksPerSecond);
    if (!ticks) {
        return std::nullopt;
    }
    return TimePoint(Ticks(*ticks));
}

// The same for whole seconds, exactly.
inline std::optional<TimePoint> timePointFromSeconds(std::chrono::seconds seconds) {
    using Ticks = TimePoint::duration;
    constexpr auto lowest = std::chrono::duration_cast<std::chrono::seconds>(Ticks::min());
    constexpr auto highest = std::chrono::duration_cast<std::chrono::seconds>(Ticks::max());
    if (seconds < lowest || seconds > highest) {
        return std::nullopt;
    }
    return TimePoint(std::chrono::duration_cast<Ticks>(seconds));
}

// a + b, held at the type's limits instead of overflowing.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

}  // namespace vorlo::CheckedNumbers
