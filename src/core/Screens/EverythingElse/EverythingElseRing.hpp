#pragma once

#include <chrono>

namespace vorlo {

// The walk's progress ring: the shown value eases towards the measured
// progress, creeps towards just under the ceiling while a folder is sized,
// never runs backwards, and closes quickly at completion.
struct EverythingElseRing {
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Motion {
        double base = 0;
        TimePoint since{};
        double real = 0;
        double goal = 0;

        double value(TimePoint at) const;
        Motion continuing(double real, double ceiling, TimePoint at) const;
        // The motion of a ring that just came on screen.
        static Motion starting(double fraction, double ceiling, TimePoint at);
    };

    static constexpr double ceilingMargin = 0.015;
};

}  // namespace vorlo
