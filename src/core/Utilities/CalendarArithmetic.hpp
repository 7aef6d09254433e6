#pragma once

#include <chrono>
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

}  // namespace vorlo::CalendarArithmetic
