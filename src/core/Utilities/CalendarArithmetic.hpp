#pragma once

#include <chrono>
#include <ctime>
#include <optional>

// Date arithmetic in the user's current (local, Gregorian) calendar, as the
// texts "Last used 3 months ago" and the "N days before now" cut-offs need it.
namespace vorlo::CalendarArithmetic {

using TimePoint = std::chrono::system_clock::time_point;

// The whole calendar months from `from` to `to` (negative when `to` is
// earlier): the month difference, less one when the later date's day and time
// of day have not reached the earlier one's. Nothing when either date cannot
// be placed in the calendar.
std::optional<int> wholeMonths(TimePoint from, TimePoint to);

// The same local time of day `days` calendar days away (negative: earlier),
// with daylight-saving changes taken into account. Nothing when the calendar
// cannot give that date.
std::optional<TimePoint> addingDays(TimePoint date, int days);

// The moment a local date and time of day names, as mktime gives it with the
// daylight-saving flag unknown (fields past their range carry over: the 32nd
// of a month is the 1st of the next). Worked out from the time-zone rules
// already loaded, never from the environment: mktime reads the TZ variable on
// every call, which races with any thread that sets an environment variable.
// Nothing when the date cannot be placed.
std::optional<std::time_t> localMoment(const std::tm& parts);

}  // namespace vorlo::CalendarArithmetic
