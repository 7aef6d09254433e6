/*
 * Parses a property list with libplist and copies the resulting tree into JSON, under a fixed
 * budget of values and bytes. decode owns the parsed tree and runs one Converter over it; the
 * converter walks the tree depth first and counts what it copies. Once a counter passes its limit
 * the walk winds down early and decode throws the partial result away, so a caller never sees a
 * list cut short by the budget.
 */
#include "PropertyListDecoding.hpp"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vorlo::PropertyListDecoding {
namespace {

// Values nested deeper than this read as null, so the conversion's own
// recursion stays shallow.
constexpr int maxDepth = 128;
// Binary lists may name one object from many places, and every reference is
// converted in full: past this many converted values, or this many bytes, the
// list is refused instead of growing without bound.
constexpr std::size_t maxValues = 4'000'000;
// What one value costs besides its text or data (its slot in the tree).
constexpr std::size_t bytesPerValue = 16;
// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double dateEpochOffset = 978307200.0;

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
using CText = std::unique_ptr<char, Free>;

// Frees the whole tree from its root. The items and dictionary values reached during the walk
// belong to that tree and must not be freed on their own.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// Good for one list: the counters start at zero and are never reset, so a second list would
// inherit what the first one spent.
class Converter {
  public:
    // Stays true once it is true. With 16 bytes charged per value, the 8 MiB budget admits 524,288
    // bare values, so the byte limit is reached before maxValues.
    bool exhausted() const { return values_ > maxValues || bytes_ > maxDecodedBytes; }

    nlohmann::json convert(plist_t node, int depth) {
        // The order matters: a null node or one nested too deep returns before it is counted or
        // charged. The root has depth 0, so depth 128 is still converted and depth 129 reads as
        // null, without the list being refused.
        if (node == nullptr || depth > maxDepth || ++values_ > maxValues ||
            !charge(bytesPerValue)) {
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
                char* raw = nullptr;
                plist_get_string_val(node, &raw);
                CText value(raw);
                // The empty text returned for a failed charge never reaches the caller, since
                // decode then refuses the whole list.
                if (!value || !charge(std::strlen(value.get()))) {
                    return std::string();
                }
                return std::string(value.get());
            }
            case PLIST_ARRAY: {
                nlohmann::json array = nlohmann::json::array();
                const uint32_t count = plist_array_get_size(node);
                for (uint32_t i = 0; i < count && !exhausted(); ++i) {
                    array.push_back(convert(plist_array_get_item(node, i), depth + 1));
                }
                return array;
            }
            case PLIST_DICT:
                return convertDictionary(node, depth);
            case PLIST_DATE: {
                int32_t seconds = 0;
                int32_t microseconds = 0;
                plist_get_date_val(node, &seconds, &microseconds);
                // Shifts the date to seconds since 1970: 0 seconds and 500000 microseconds become
                // 978307200.5.
                return nlohmann::json{{"$date", dateEpochOffset + seconds + microseconds / 1e6}};
            }
            case PLIST_DATA: {
                char* raw = nullptr;
                uint64_t length = 0;
                plist_get_data_val(node, &raw, &length);
                CText data(raw);
                nlohmann::json::binary_t binary;
                // The length comes from libplist, not from a terminator, because data may contain
                // zero bytes. The charge comes before the copy, so an oversized block is not
                // duplicated.
                if (data && charge(length)) {
                    binary.assign(data.get(), data.get() + length);
                }
                return nlohmann::json::binary(std::move(binary));
            }
            case PLIST_UID: {
                uint64_t value = 0;
                plist_get_uid_val(node, &value);
                return nlohmann::json{{"CF$UID", value}};
            }
            default:
                return nullptr;
        }
    }

  private:
    nlohmann::json convertDictionary(plist_t node, int depth) {
        nlohmann::json object = nlohmann::json::object();
        plist_dict_iter rawIter = nullptr;
        plist_dict_new_iter(node, &rawIter);
        std::unique_ptr<void, Free> iter(rawIter);
        if (!iter) {
            return object;
        }
        while (!exhausted()) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, rawIter, &rawKey, &value);
            CText key(rawKey);
            // A null key marks the end of the dictionary. Key text is charged here, on top of what
            // convert charges for the value.
            if (!key || !charge(std::strlen(key.get()))) {
                break;
            }
            object[std::string(key.get())] = convert(value, depth + 1);
        }
        return object;
    }

    // Counts `bytes` more of the decoded value; false once past the limit.
    bool charge(std::uint64_t bytes) {
        // Setting the total to one past the limit for an oversized request avoids an addition that
        // could wrap around to a small number.
        bytes_ = bytes > maxDecodedBytes ? maxDecodedBytes + 1 : bytes_ + bytes;
        return bytes_ <= maxDecodedBytes;
    }

    std::size_t values_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace

std::optional<nlohmann::json> decode(std::string_view bytes) {
    // libplist takes a 32-bit length, so a larger size would be cut by the cast below.
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        return std::nullopt;
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    std::unique_ptr<void, PlistFree> root(raw);
    if (!root) {
        return std::nullopt;
    }
    Converter converter;
    nlohmann::json value = converter.convert(raw, 0);
    // Must follow the conversion: convert itself reports no failure, it only returns nulls, empty
    // texts or shortened containers.
    if (converter.exhausted()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vorlo::PropertyListDecoding
