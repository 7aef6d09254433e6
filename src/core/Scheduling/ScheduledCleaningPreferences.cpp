/*
 * Maps the schedule enums to their stored names and to lengths in seconds. The name tables are
 * indexed by enum value in both directions, so their order has to follow the enum declarations.
 */
#include "core/Scheduling/ScheduledCleaningPreferences.hpp"

#include <array>

namespace vorlo {

namespace {
// These names are what the defaults hold: renaming one makes saved choices unreadable, and moving
// one gives them another meaning.
constexpr std::array<std::string_view, 4> kFrequencyRaw = {"weekly", "monthly", "quarterly",
                                                           "custom"};
constexpr std::array<std::string_view, 3> kUnitRaw = {"day", "week", "month"};
}  // namespace

std::string_view rawValue(ScheduledCleaningFrequency frequency) {
    return kFrequencyRaw[static_cast<std::size_t>(frequency)];
}

std::string_view rawValue(CustomCleaningIntervalUnit unit) {
    return kUnitRaw[static_cast<std::size_t>(unit)];
}

// Matches the exact spelling, case included: "quarterly" is found at index 2 and becomes the third
// enum value. Unknown text gives nothing and leaves the fallback to the caller.
std::optional<ScheduledCleaningFrequency> scheduledCleaningFrequencyFromRawValue(
    std::string_view raw) {
    for (std::size_t i = 0; i < kFrequencyRaw.size(); ++i) {
        if (kFrequencyRaw[i] == raw) {
            return static_cast<ScheduledCleaningFrequency>(i);
        }
    }
    return std::nullopt;
}

std::optional<CustomCleaningIntervalUnit> customCleaningIntervalUnitFromRawValue(
    std::string_view raw) {
    for (std::size_t i = 0; i < kUnitRaw.size(); ++i) {
        if (kUnitRaw[i] == raw) {
            return static_cast<CustomCleaningIntervalUnit>(i);
        }
    }
    return std::nullopt;
}

std::optional<double> repeatIntervalSeconds(ScheduledCleaningFrequency frequency) {
    switch (frequency) {
        case ScheduledCleaningFrequency::weekly:
            return 604800.0;
        case ScheduledCleaningFrequency::monthly:
            return 2592000.0;
        case ScheduledCleaningFrequency::quarterly:
            // 90 days of 86400 seconds, that is three of the 30-day months above.
            return 7776000.0;
        case ScheduledCleaningFrequency::custom:
            return std::nullopt;
    }
    // Reached only by a value outside the enum.
    return std::nullopt;
}

double seconds(CustomCleaningIntervalUnit unit) {
    switch (unit) {
        case CustomCleaningIntervalUnit::day:
            return 86400.0;
        case CustomCleaningIntervalUnit::week:
            return 604800.0;
        case CustomCleaningIntervalUnit::month:
            return 2592000.0;
    }
    return 0;
}

}  // namespace vorlo
