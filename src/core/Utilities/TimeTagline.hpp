#pragma once

#include <string>

namespace vorlo::TimeTagline {

// How long a clean took: "0.4 seconds" (under one second, never below 0.1),
// "1 second", "12 seconds", "1m 5s".
std::string timeText(double seconds);

}  // namespace vorlo::TimeTagline
