#pragma once

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.hpp"

namespace vorlo::testing {

// A property list made from a JSON value: an object {"CF$UID": n} becomes a
// keyed-archive reference, other objects dictionaries, arrays arrays, strings strings, booleans
// booleans, numbers integers or reals. The caller frees it with plist_free.
inline plist_t propertyListFromJSON(const nlohmann::json& value) {
    if (value.is_object() && value.size() == 1 && value.contains("CF$UID")) {
        return plist_new_uid(value["CF$UID"].get<std::uint64_t>());
    }
    if (value.is_object()) {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.items()) {
            plist_dict_set_item(dict, key.c_str(), propertyListFromJSON(item));
        }
        return dict;
    }
    if (value.is_array()) {
        plist_t array = plist_new_array();
        for (const auto& item : value) {
            plist_array_append_item(array, propertyListFromJSON(item));
        }
        return array;
    }
    if (value.is_binary()) {
        const auto& bytes = value.get_binary();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    if (value.is_boolean()) {
        return plist_new_bool(value.get<bool>() ? 1 : 0);
    }
    if (value.is_number_integer()) {
        return plist_new_uint(value.get<std::uint64_t>());
    }
    if (value.is_number_float()) {
        return plist_new_real(value.get<double>());
    }
    return plist_new_string(value.is_string() ? value.get<std::string>().c_str() : "");
}

// The bytes of `value` as an XML or a binary property list.
inline std::string propertyListBytes(const nlohmann::json& value, bool binary) {
    plist_t root = propertyListFromJSON(value);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (binary) {
        plist_to_bin(root, &bytes, &length);
    } else {
        plist_to_xml(root, &bytes, &length);
    }
    plist_free(root);
    std::string contents(bytes == nullptr ? "" : std::string(bytes, length));
    std::free(bytes);
    return contents;
}

// Writes `value` as an XML or a binary property list to `relative` in `dir`;
// answers the file's path.
inline std::string writePropertyList(const TempDir& dir, const std::string& relative,
                                     const nlohmann::json& value, bool binary) {
    const std::string contents = propertyListBytes(value, binary);
    return dir.writeFile(relative, contents);
}

}  // namespace vorlo::testing
