#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Reading other software's property lists (launchd jobs, app bundles' Info
// files, simulator devices, install histories), XML and binary alike, as JSON
// values: a dictionary becomes an object, an array an array, a string a
// string, a boolean a boolean, an integer an unsigned number, a real a
// floating number, a date an object {"$date": seconds since 1970}, data a
// binary value and a keyed-archive reference an object {"CF$UID": n}
// (the form XML lists write it in). Values nested
// deeper than 128 levels read as null.
//
// The bytes are parsed in a separate reader process (the bundle's
// "local.glimbrook.vavez.orvell.plistreader", beside the running executable),
// so a hostile list that crashes the parser costs only that list: it reads as
// nothing and the next list gets a new reader. A list whose value passes
// 8 MiB, that takes the reader two seconds of processor time or that is not
// answered within four seconds reads as nothing too. Up to four lists are read
// at once, each by a reader of its own, so one slow list never delays the
// others. This is the only way into property lists; nothing else parses them.
namespace vorlo::PropertyList {

// The property list in `bytes`; nothing when it is neither form, is empty or
// larger than 8 MiB, or the reader could not parse it.
std::optional<nlohmann::json> parse(std::string_view bytes);

// The property list of the file at `path` (links followed); nothing when the
// file cannot be read, is larger than 8 MiB or is no property list.
std::optional<nlohmann::json> read(const std::string& path);

// The text under `key` of a dictionary value; nothing when `value` is no
// dictionary or the entry is missing or no string.
std::optional<std::string> string(const nlohmann::json& value, std::string_view key);

// The seconds since 1970 of a date value; nothing for any other value.
std::optional<double> dateSeconds(const nlohmann::json& value);

// Uses the reader program at `path` (nothing: the one beside the executable).
void setReaderPathForTesting(std::optional<std::string> path);

}  // namespace vorlo::PropertyList

namespace vorlo::PropertyList {

// `value` written as an XML property list (version 1.0): an object becomes a
// dictionary with its keys in order, an array an array, a string a string, a
// boolean a boolean, an integer an integer, a floating number a real, a binary
// value data; null is left out of dictionaries and arrays. Our own data only:
// writing needs no reader process.
std::string xml(const nlohmann::json& value);

}  // namespace vorlo::PropertyList
