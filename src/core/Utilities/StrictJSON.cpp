/*
 * Reads typed values out of parsed JSON and throws instead of converting. Each reader checks the
 * stored kind before calling get, because the library would convert between number kinds on its
 * own.
 */
#include "core/Utilities/StrictJSON.hpp"

#include <limits>

namespace vorlo::StrictJSON {

using nlohmann::json;

void wrongType(std::string_view expected, const json& value) {
    throw json::type_error::create(
        302, std::string("type must be ") + std::string(expected) + ", but is " + value.type_name(),
        &value);
}

void rejected(const std::string& reason, const json& value) {
    throw json::other_error::create(501, reason, &value);
}

std::int64_t int64Value(const json& value) {
    // 3.0 is stored as a floating-point number and is refused, although it is whole.
    if (!value.is_number_integer()) {
        wrongType("integer", value);
    }
    // Unsigned values also count as integers; 9223372036854775808 would turn negative in the
    // conversion below.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        rejected("integer out of range", value);
    }
    return value.get<std::int64_t>();
}

std::string stringValue(const json& value) {
    if (!value.is_string()) {
        wrongType("string", value);
    }
    return value.get<std::string>();
}

bool boolValue(const json& value) {
    if (!value.is_boolean()) {
        wrongType("boolean", value);
    }
    return value.get<bool>();
}

const json& requiredMember(const json& object, const char* key) {
    // at() throws for a missing key and for a value that is not an object.
    const json& value = object.at(key);
    if (value.is_null()) {
        rejected(std::string("\"") + key + "\" is null", object);
    }
    return value;
}

const json* optionalMember(const json& object, const char* key) {
    // On a value that is not an object find returns end(), so it reads as a missing member. The
    // returned pointer refers into `object` and must not outlive it.
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

}  // namespace vorlo::StrictJSON
