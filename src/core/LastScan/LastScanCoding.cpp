#include "core/LastScan/LastScanCoding.hpp"

#include <cmath>

#include "core/Utilities/FileURL.hpp"
#include "core/Utilities/StrictJSON.hpp"

namespace vorlo::LastScanCoding {

using nlohmann::json;

namespace {

constexpr double kReferenceEpoch = 978307200.0;  // 2001-01-01T00:00:00Z in Unix seconds

Date dateValue(const json& value) {
    if (!value.is_number()) {
        StrictJSON::wrongType("number", value);
    }
    const double seconds = value.get<double>();
    // Out of the clock's range (about ±292 years) is no date this app wrote.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e9) {
        StrictJSON::rejected("date out of range", value);
    }
    return seconds;
}

std::string urlValue(const json& value) {
    return StrictJSON::parsedText(value, "file URL",
                                  [](const std::string& text) { return FileURL::path(text); });
}

}  // namespace

Date date(std::chrono::system_clock::time_point time) {
    const auto sinceUnix = std::chrono::duration<double>(time.time_since_epoch()).count();
    return sinceUnix - kReferenceEpoch;
}

std::chrono::system_clock::time_point timePoint(Date date) {
    const auto sinceUnix = std::chrono::duration<double>(date + kReferenceEpoch);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceUnix));
}

std::string requiredString(const json& object, const char* key) {
    return StrictJSON::stringValue(StrictJSON::requiredMember(object, key));
}

std::int64_t requiredInt(const json& object, const char* key) {
    return StrictJSON::int64Value(StrictJSON::requiredMember(object, key));
}

bool requiredBool(const json& object, const char* key) {
    return StrictJSON::boolValue(StrictJSON::requiredMember(object, key));
}

Date requiredDate(const json& object, const char* key) {
    return dateValue(StrictJSON::requiredMember(object, key));
}

std::string requiredURL(const json& object, const char* key) {
    return urlValue(StrictJSON::requiredMember(object, key));
}

std::vector<std::string> requiredStrings(const json& object, const char* key) {
    return requiredArray(object, key, [](const json& e) { return StrictJSON::stringValue(e); });
}

std::vector<std::string> requiredURLs(const json& object, const char* key) {
    return requiredArray(object, key, [](const json& e) { return urlValue(e); });
}

std::map<std::string, std::int64_t> requiredSizes(const json& object, const char* key) {
    const json& map = StrictJSON::requiredMember(object, key);
    if (!map.is_object()) {
        StrictJSON::wrongType("object", map);
    }
    std::map<std::string, std::int64_t> sizes;
    for (const auto& [name, value] : map.items()) {
        sizes.emplace(name, StrictJSON::int64Value(value));
    }
    return sizes;
}

std::optional<std::string> optionalString(const json& object, const char* key) {
    const json* value = StrictJSON::optionalMember(object, key);
    return value == nullptr ? std::nullopt : std::optional(StrictJSON::stringValue(*value));
}

std::optional<std::int64_t> optionalInt(const json& object, const char* key) {
    const json* value = StrictJSON::optionalMember(object, key);
    return value == nullptr ? std::nullopt : std::optional(StrictJSON::int64Value(*value));
}

std::optional<Date> optionalDate(const json& object, const char* key) {
    const json* value = StrictJSON::optionalMember(object, key);
    return value == nullptr ? std::nullopt : std::optional(dateValue(*value));
}

std::optional<std::string> optionalURL(const json& object, const char* key) {
    const json* value = StrictJSON::optionalMember(object, key);
    return value == nullptr ? std::nullopt : std::optional(urlValue(*value));
}

json url(const std::string& path) {
    return FileURL::string(path);
}

json urls(const std::vector<std::string>& paths) {
    json array = json::array();
    for (const std::string& path : paths) {
        array.push_back(FileURL::string(path));
    }
    return array;
}

void putOptionalURL(json& object, const char* key, const std::optional<std::string>& path) {
    if (path) {
        object[key] = FileURL::string(*path);
    }
}

}  // namespace vorlo::LastScanCoding
