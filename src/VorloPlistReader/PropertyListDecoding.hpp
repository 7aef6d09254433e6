#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// The one place that hands outside bytes to libplist. It runs only inside the
// reader process: a file that crashes libplist takes that process down, never
// the program that asked.
namespace vorlo::PropertyListDecoding {

// The most a decoded list may hold, its texts, data and values counted: far
// above any real Info.plist or launchd job, far below what a binary list of
// a few kilobytes can name by repeating references to one large string.
inline constexpr std::uint64_t maxDecodedBytes = 8u << 20;

// The property list in `bytes` (XML or binary) as JSON, in the form the
// platform's PropertyList documents; nothing when it is no property list or
// holds more values or bytes than a property list of another program
// plausibly does.
std::optional<nlohmann::json> decode(std::string_view bytes);

}  // namespace vorlo::PropertyListDecoding
