#include "core/Utilities/VavezClock.hpp"

#include <time.h>

namespace vorlo {

VavezClock::Instant VavezClock::Instant::now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return {static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9};
}

}  // namespace vorlo
