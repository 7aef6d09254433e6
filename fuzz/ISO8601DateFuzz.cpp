// Any text as an ISO 8601 date: a parsed date formats and parses back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Utilities/ISO8601Date.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono;
    const auto date =
        vorlo::ISO8601Date::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (date) {
        const auto again = vorlo::ISO8601Date::parse(vorlo::ISO8601Date::format(*date));
        if (!again || *again != floor<seconds>(*date)) {
            std::abort();
        }
    }
    return 0;
}
