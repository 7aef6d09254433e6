// Any bytes as a Mach-O program: a reading, never a crash, a hang or a read
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/MachOSignature/MachOSignature.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reading =
        vorlo::MachOSignature::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (reading.identifier) {
        (void)reading.identifier->size();
    }
    return 0;
}
