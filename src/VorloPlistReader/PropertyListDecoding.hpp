#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The one place that hands outside bytes to libplist. It runs only inside the
// reader process: a file that crashes libplist takes that process down, never
// the program that asked.
namespace vorlo::PropertyListDecoding {

// The property list in `bytes` (XML or binary) as JSON, in the form the
// platform's PropertyList documents; nothing when it is no property list or
// holds more values than a property list of another program plausibly does.
std::optional<nlohmann::json> decode(std::string_view bytes);

}  // namespace vorlo::PropertyListDecoding
