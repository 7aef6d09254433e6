#include "platform/PropertyList/PropertyList.hpp"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem/AtomicFile.hpp"

namespace fs = std::filesystem;

namespace vorlo::PropertyList {
namespace {

// Property lists of other programs are small; anything larger is not read.
constexpr std::uintmax_t maxFileBytes = 8u << 20;
// A hostile list nested deeper than this is cut off (the deeper values read as
// null) so the conversion cannot exhaust the stack.
constexpr int maxDepth = 128;
// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double dateEpochOffset = 978307200.0;

nlohmann::json converted(plist_t node, int depth) {
    if (node == nullptr || depth > maxDepth) {
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value != 0;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return value;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* value = nullptr;
            plist_get_string_val(node, &value);
            if (value == nullptr) {
                return std::string();
            }
            std::string text(value);
            std::free(value);
            return text;
        }
        case PLIST_ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            const uint32_t count = plist_array_get_size(node);
            for (uint32_t i = 0; i < count; ++i) {
                array.push_back(converted(plist_array_get_item(node, i), depth + 1));
            }
            return array;
        }
        case PLIST_DICT: {
            nlohmann::json object = nlohmann::json::object();
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            if (iter == nullptr) {
                return object;
            }
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (key == nullptr) {
                    break;
                }
                std::string name(key);
                std::free(key);
                object[name] = converted(value, depth + 1);
            }
            std::free(iter);
            return object;
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            return dateEpochOffset + seconds + microseconds / 1e6;
        }
        case PLIST_DATA: {
            char* data = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &data, &length);
            nlohmann::json::binary_t binary;
            if (data != nullptr) {
                binary.assign(data, data + length);
                std::free(data);
            }
            return nlohmann::json::binary(std::move(binary));
        }
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return value;
        }
        default:
            return nullptr;
    }
}

}  // namespace

std::optional<nlohmann::json> parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > maxFileBytes) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (root == nullptr) {
        return std::nullopt;
    }
    nlohmann::json value = converted(root, 0);
    plist_free(root);
    return value;
}

std::optional<nlohmann::json> read(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0 || size > maxFileBytes) {
        return std::nullopt;
    }
    const auto bytes = AtomicFile::read(path);
    if (!bytes) {
        return std::nullopt;
    }
    return parse(*bytes);
}

}  // namespace vorlo::PropertyList
