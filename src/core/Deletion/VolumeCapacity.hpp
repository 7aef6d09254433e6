#pragma once

#include <cstdint>

namespace vorlo {

// The size of a volume and the part of it that is free.
struct VolumeCapacity {
    std::int64_t totalBytes = 0;
    // What the volume reports as available (on this platform the bytes an
    // unprivileged user may still write; there is no separate figure "for
    // important usage").
    std::int64_t availableBytes = 0;
    // Free blocks that nobody but the superuser may write (kept back by the
    // file system, or held outside by the host). They are neither in use nor
    // available, so they count in neither figure.
    std::int64_t reservedBytes = 0;

    // total - available - reserved, never below 0.
    std::int64_t usedBytes() const {
        const std::int64_t used = totalBytes - availableBytes - reservedBytes;
        return used < 0 ? 0 : used;
    }

    friend bool operator==(const VolumeCapacity&, const VolumeCapacity&) = default;
};

}  // namespace vorlo
