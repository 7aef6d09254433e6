#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// Strict readers for the app's own JSON records: a value of another type
// throws std::invalid_argument, which makes the record being decoded fail
// (the caller drops it and keeps the rest).
namespace vorlo::StrictJSON {

// A whole number that fits in int64_t.
std::int64_t int64Value(const nlohmann::json& value);

std::string stringValue(const nlohmann::json& value);

bool boolValue(const nlohmann::json& value);

// The member `key` of an object, or nullptr when it is missing or null.
const nlohmann::json* optionalMember(const nlohmann::json& object, const char* key);

}  // namespace vorlo::StrictJSON
