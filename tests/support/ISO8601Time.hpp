#pragma once

#include <chrono>

#include "core/Utilities/ISO8601Date.hpp"

namespace vorlo::testing {

// The moment a test's own ISO 8601 text names ("2026-01-31T09:15:00Z").
inline std::chrono::system_clock::time_point isoTime(const char* iso) {
    return *ISO8601Date::parse(iso);
}

}  // namespace vorlo::testing
