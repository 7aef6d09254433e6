#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Volumes (mounted file systems) and their capacities.
namespace vorlo::Volumes {

struct Statistics {
    std::int64_t totalBytes = 0;
    // Bytes an unprivileged user may still write.
    std::int64_t availableBytes = 0;
    // Bytes free on the volume, including those only the superuser may write.
    std::int64_t freeBytes = 0;
};

// The capacity of the volume that holds `path` (statvfs), read afresh; nothing
// when the volume cannot be asked (for example a path that does not exist).
std::optional<Statistics> statistics(const std::string& path);

// Whether the volume holding `path` is a local disk of a local file-system
// type (not a network or user-space mount). False when it cannot be asked.
bool isOnLocalDisk(const std::string& path);

// Whether the folder at `path` is the root of a mounted volume (its device
// differs from its parent's, or it is "/"). False when it cannot be read.
bool isVolumeRoot(const std::string& path);

}  // namespace vorlo::Volumes
