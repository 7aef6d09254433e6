#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// JSON read from disk, refused when its arrays and objects nest deeper than a
// limit. Copying, comparing or writing a value recurses once per level, so a
// file nested thousands deep would exhaust the stack later, far from here;
// no file this program reads nests anywhere near the limit.
namespace vorlo::BoundedJSON {

inline constexpr int defaultMaxDepth = 100;

// Whether no array or object in `text` lies deeper than `maxDepth` levels
// (text inside strings does not count). Looks only at brackets, so it answers
// for invalid JSON too.
bool nestsWithin(std::string_view text, int maxDepth = defaultMaxDepth);

// The JSON value in `text`; nothing when it is not valid JSON or nests too deep.
std::optional<nlohmann::json> parse(std::string_view text, int maxDepth = defaultMaxDepth);

}  // namespace vorlo::BoundedJSON
