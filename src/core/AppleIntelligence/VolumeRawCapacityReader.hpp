#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The plain available capacity of a volume (not a figure that counts
// reclaimable space as free).
namespace vorlo::VolumeRawCapacityReader {

// The available bytes of the volume that holds `path`; nothing when it cannot be asked.
std::optional<std::int64_t> readAvailableBytes(const std::string& path);

}  // namespace vorlo::VolumeRawCapacityReader
