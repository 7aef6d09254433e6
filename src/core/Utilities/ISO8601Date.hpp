#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Dates in the data folder's JSON files: ISO 8601 internet date-time text with
// whole seconds.
namespace vorlo::ISO8601Date {

using TimePoint = std::chrono::system_clock::time_point;

// UTC with the designator Z, e.g. "2025-01-31T08:15:00Z" (fractions dropped).
std::string format(TimePoint date);

// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or an offset "+HH:MM" / "-HH:MM"
// (also without the colon). A fraction of a second, a missing zone or any other
// shape gives nothing.
std::optional<TimePoint> parse(std::string_view text);

// For entries' from_json: the date in a JSON string, or a thrown
// nlohmann::json exception (so that entry fails to decode).
TimePoint fromJSON(const nlohmann::json& value);

}  // namespace vorlo::ISO8601Date
