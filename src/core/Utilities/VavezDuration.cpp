#include "core/Utilities/VavezDuration.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace vorlo {

namespace {

// 2^63 nanoseconds do not fit; the largest count that does is the cap.
constexpr double kMaximumNanoseconds = 9.2e18;

}  // namespace

std::chrono::nanoseconds VavezDuration::chrono() const {
    if (!(value > 0)) {
        return std::chrono::nanoseconds(0);
    }
    double nanoseconds = std::min(value * 1e9, kMaximumNanoseconds);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
}

VavezSleepResult vavezSleep(VavezDuration duration, std::stop_token stop) {
    if (stop.stop_requested()) {
        return VavezSleepResult::cancelled;
    }
    if (!(duration.value > 0)) {
        return VavezSleepResult::slept;
    }
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Waited in slices of a day so the deadline arithmetic can never overflow.
    constexpr std::chrono::nanoseconds kSlice = std::chrono::hours(24);
    auto left = duration.chrono();
    while (left > std::chrono::nanoseconds(0)) {
        auto slice = std::min(left, kSlice);
        auto start = std::chrono::steady_clock::now();
        wake.wait_for(lock, stop, slice, [] { return false; });
        if (stop.stop_requested()) {
            return VavezSleepResult::cancelled;
        }
        left -= std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now() - start);
    }
    return VavezSleepResult::slept;
}

}  // namespace vorlo
