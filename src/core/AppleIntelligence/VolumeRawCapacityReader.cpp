#include "core/AppleIntelligence/VolumeRawCapacityReader.hpp"

#include "platform/Volumes/Volumes.hpp"

namespace vorlo::VolumeRawCapacityReader {

std::optional<std::int64_t> readAvailableBytes(const std::string& path) {
    const auto statistics = Volumes::statistics(path);
    if (!statistics) {
        return std::nullopt;
    }
    return statistics->availableBytes;
}

}  // namespace vorlo::VolumeRawCapacityReader
