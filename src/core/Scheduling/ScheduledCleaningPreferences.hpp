#pragma once

#include <optional>
#include <string_view>

namespace vorlo {

// How often scheduled cleaning runs. Intervals are plain second counts: a
// "month" is 30 days, with no calendar arithmetic anywhere.
enum class ScheduledCleaningFrequency { weekly, monthly, quarterly, custom };
// The unit of a custom interval.
enum class CustomCleaningIntervalUnit { day, week, month };

std::string_view rawValue(ScheduledCleaningFrequency frequency);
std::string_view rawValue(CustomCleaningIntervalUnit unit);
std::optional<ScheduledCleaningFrequency> scheduledCleaningFrequencyFromRawValue(
    std::string_view raw);
std::optional<CustomCleaningIntervalUnit> customCleaningIntervalUnitFromRawValue(
    std::string_view raw);
// None for `custom`: its interval is the custom amount times the unit's seconds.
std::optional<double> repeatIntervalSeconds(ScheduledCleaningFrequency frequency);
double seconds(CustomCleaningIntervalUnit unit);

}  // namespace vorlo
