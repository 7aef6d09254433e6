// Any bytes as a property list: the answer is a value or nothing, never a
// crash of this process (the parser runs in the reader process).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/PropertyList/PropertyList.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value =
        vorlo::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value) {
        (void)value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (value->is_object()) {
            (void)vorlo::PropertyList::string(*value, "CFBundleIdentifier");
            for (const auto& [key, item] : value->items()) {
                (void)vorlo::PropertyList::dateSeconds(item);
            }
        }
    }
    return 0;
}
