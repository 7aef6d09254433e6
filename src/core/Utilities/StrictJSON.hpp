#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

// Strict readers for the app's own JSON records. Every decoding failure throws
// from nlohmann::json::exception, the one family the readers catch: the record
// being decoded fails (the caller drops it and keeps the rest).
namespace vorlo::StrictJSON {

// Throws nlohmann::json::type_error: `value` is not of the `expected` type.
[[noreturn]] void wrongType(std::string_view expected, const nlohmann::json& value);

// Throws nlohmann::json::other_error: `value` has the right type but is no
// value the record accepts.
[[noreturn]] void rejected(const std::string& reason, const nlohmann::json& value);

// A whole number that fits in int64_t.
std::int64_t int64Value(const nlohmann::json& value);

std::string stringValue(const nlohmann::json& value);

bool boolValue(const nlohmann::json& value);

// The member `key` of an object; missing, null or not an object throws.
const nlohmann::json& requiredMember(const nlohmann::json& object, const char* key);

// The member `key` of an object, or nullptr when it is missing or null.
const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key);

// A value stored as text that `parse` reads (an enumeration case, a date):
// `parse` maps the text to an optional value; text it does not read is
// rejected. `what` names the value in the error ("safety level").
template <class Parse>
auto parsedText(const nlohmann::json& value, std::string_view what, Parse&& parse) ->
    typename std::invoke_result_t<Parse, const std::string&>::value_type {
    if (!value.is_string()) {
        wrongType(what, value);
    }
    const auto& text = value.get_ref<const std::string&>();
    auto parsed = parse(text);
    if (!parsed) {
        rejected("unknown " + std::string(what) + " \"" + text + "\"", value);
    }
    return *parsed;
}

}  // namespace vorlo::StrictJSON
