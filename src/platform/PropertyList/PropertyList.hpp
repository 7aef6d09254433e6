#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Reading other software's property lists (launchd jobs, app bundles' Info
// files), XML and binary alike, as JSON values: a dictionary becomes an
// object, an array an array, a string a string, a boolean a boolean, an
// integer an unsigned number, a real a floating number, a date the number of
// seconds since 1970, data a binary value and a keyed-archive reference an
// unsigned number.
namespace vorlo::PropertyList {

// The property list in `bytes`; nothing when it is neither form or is empty.
std::optional<nlohmann::json> parse(std::string_view bytes);

// The property list of the file at `path` (links followed); nothing when the
// file cannot be read, is larger than 8 MiB or is no property list.
std::optional<nlohmann::json> read(const std::string& path);

}  // namespace vorlo::PropertyList
