#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Utilities/JSONTape.hpp"
#include "core/Utilities/JSONWriter.hpp"

// The value forms of the last-scan file: dates as seconds since 2001-01-01 UTC,
// locations as file URLs, and the strict reading of required and optional
// members (any failure throws JSONTape::Error, which makes the whole document
// unreadable).
namespace vorlo::LastScanCoding {

using JSON = JSONTape::Value;

// A moment as the file keeps it: seconds (with fraction) since the reference
// date 2001-01-01 00:00:00 UTC. Saved rows hold this number, so writing and
// reading a document gives back exactly the same values.
using Date = double;

Date date(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point timePoint(Date date);

// Required members: missing, null or of the wrong type throws.
JSON requiredMember(const JSON& object, const char* key);
std::string requiredString(const JSON& object, const char* key);
std::int64_t requiredInt(const JSON& object, const char* key);
bool requiredBool(const JSON& object, const char* key);
Date requiredDate(const JSON& object, const char* key);
// A file URL turned back into its path; a text that is not one throws.
std::string requiredURL(const JSON& object, const char* key);
std::vector<std::string> requiredStrings(const JSON& object, const char* key);
std::vector<std::string> requiredURLs(const JSON& object, const char* key);
std::map<std::string, std::int64_t> requiredSizes(const JSON& object, const char* key);
// The array member `key`, each element read by `read`.
template <class Read>
auto requiredArray(const JSON& object, const char* key, Read&& read) {
    const JSON array = requiredMember(object, key);
    std::vector<std::invoke_result_t<Read, const JSON&>> rows;
    rows.reserve(array.elementCount());
    array.forEachElement([&](const JSON& element) { rows.push_back(read(element)); });
    return rows;
}

// Optional members: missing or null gives nothing; another type throws.
std::optional<std::string> optionalString(const JSON& object, const char* key);
std::optional<std::int64_t> optionalInt(const JSON& object, const char* key);
std::optional<Date> optionalDate(const JSON& object, const char* key);
std::optional<std::string> optionalURL(const JSON& object, const char* key);

// Writing: each member under its key; optional members are left out when
// they hold nothing.
void put(JSONWriter& writer, const char* key, const std::string& text);
void put(JSONWriter& writer, const char* key, std::int64_t value);
void put(JSONWriter& writer, const char* key, bool value);
void putDate(JSONWriter& writer, const char* key, Date value);
void putURL(JSONWriter& writer, const char* key, const std::string& path);
void putStrings(JSONWriter& writer, const char* key, const std::vector<std::string>& texts);
void putURLs(JSONWriter& writer, const char* key, const std::vector<std::string>& paths);
void putSizes(JSONWriter& writer, const char* key,
              const std::map<std::string, std::int64_t>& sizes);
void putOptional(JSONWriter& writer, const char* key, const std::optional<std::string>& text);
void putOptional(JSONWriter& writer, const char* key, const std::optional<std::int64_t>& value);
void putOptionalDate(JSONWriter& writer, const char* key, const std::optional<Date>& value);
void putOptionalURL(JSONWriter& writer, const char* key, const std::optional<std::string>& path);

}  // namespace vorlo::LastScanCoding
