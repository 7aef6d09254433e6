// Any bytes as each JSON listing the simulator tool prints.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Developer/SimulatorRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vorlo::SimulatorRuntime;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto counts = SimulatorRuntime::deviceCounts(text);
    const auto builds = SimulatorRuntime::xcodeRuntimeBuilds(text);
    const auto reach = SimulatorRuntime::deviceReachByBuild(text);
    // The lookups made from the same bytes feed the list parser, with `builds` filling two
    // parameters, so joining the listings is exercised along with reading each one. Formatting the
    // size then covers whatever number was parsed.
    for (const auto& runtime : SimulatorRuntime::parseRuntimeList(
             text, counts, builds, builds, reach, std::chrono::system_clock::now())) {
        (void)runtime.formattedSize();
    }
    return 0;
}
