#pragma once

#include <chrono>
#include <string>

namespace vorlo {

// On which day `date` lies as seen from `reference`, in the local calendar:
// "Today", "Tomorrow", "Yesterday", else the amount of time between them with
// a capital first letter ("3 days ago", "In 2 weeks").
std::string relativeDateText(std::chrono::system_clock::time_point date,
                             std::chrono::system_clock::time_point reference);

// A short age: "just now" (under ten seconds, also for a `from` after `to`),
// "20s ago", "5m ago", "3h ago", "2d ago".
std::string compactAgoText(std::chrono::system_clock::time_point from,
                           std::chrono::system_clock::time_point to);

}  // namespace vorlo
