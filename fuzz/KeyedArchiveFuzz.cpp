// Any bytes as a decoded keyed archive (JSON in the property-list reader's
// form): resolved, then written out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/AppleIntelligence/KeyedArchiveReader.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = vorlo::BoundedJSON::parse(text, 128);
    if (!value) {
        return 0;
    }
    if (const auto root = vorlo::KeyedArchiveReader::root(*value)) {
        (void)root->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
