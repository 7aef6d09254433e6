#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The value forms of the last-scan file: dates as seconds since 2001-01-01 UTC,
// locations as file URLs, and the strict reading of required and optional
// members (any failure throws nlohmann::json::exception, which makes the whole
// document unreadable).
namespace vorlo::LastScanCoding {

// A moment as the file keeps it: seconds (with fraction) since the reference
// date 2001-01-01 00:00:00 UTC. Saved rows hold this number, so writing and
// reading a document gives back exactly the same values.
using Date = double;

Date date(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point timePoint(Date date);

// Required members: missing, null or of the wrong type throws.
std::string requiredString(const nlohmann::json& object, const char* key);
std::int64_t requiredInt(const nlohmann::json& object, const char* key);
bool requiredBool(const nlohmann::json& object, const char* key);
Date requiredDate(const nlohmann::json& object, const char* key);
// A file URL turned back into its path; a text that is not one throws.
std::string requiredURL(const nlohmann::json& object, const char* key);
std::vector<std::string> requiredStrings(const nlohmann::json& object, const char* key);
std::vector<std::string> requiredURLs(const nlohmann::json& object, const char* key);
std::map<std::string, std::int64_t> requiredSizes(const nlohmann::json& object, const char* key);
// The array member `key`, each element read by `read`.
template <class Read>
auto requiredArray(const nlohmann::json& object, const char* key, Read&& read) {
    const nlohmann::json& array = object.at(key);
    if (!array.is_array()) {
        throw nlohmann::json::type_error::create(302, std::string("\"") + key + "\" is no array",
                                                 &array);
    }
    std::vector<decltype(read(array.front()))> rows;
    rows.reserve(array.size());
    for (const nlohmann::json& element : array) {
        rows.push_back(read(element));
    }
    return rows;
}

// Optional members: missing or null gives nothing; another type throws.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key);
std::optional<std::int64_t> optionalInt(const nlohmann::json& object, const char* key);
std::optional<Date> optionalDate(const nlohmann::json& object, const char* key);
std::optional<std::string> optionalURL(const nlohmann::json& object, const char* key);

// Writing: a path as its file URL, a list of them, and optional members left
// out when they hold nothing.
nlohmann::json url(const std::string& path);
nlohmann::json urls(const std::vector<std::string>& paths);
template <class T>
void putOptional(nlohmann::json& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}
void putOptionalURL(nlohmann::json& object, const char* key,
                    const std::optional<std::string>& path);

}  // namespace vorlo::LastScanCoding
