#include "core/Utilities/StrictJSON.hpp"

#include <limits>
#include <stdexcept>

namespace vorlo::StrictJSON {

using nlohmann::json;

std::int64_t int64Value(const json& value) {
    if (!value.is_number_integer()) {
        throw std::invalid_argument("not an integer");
    }
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw std::invalid_argument("out of range");
    }
    return value.get<std::int64_t>();
}

std::string stringValue(const json& value) {
    if (!value.is_string()) {
        throw std::invalid_argument("not a string");
    }
    return value.get<std::string>();
}

bool boolValue(const json& value) {
    if (!value.is_boolean()) {
        throw std::invalid_argument("not a boolean");
    }
    return value.get<bool>();
}

const json* optionalMember(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

}  // namespace vorlo::StrictJSON
