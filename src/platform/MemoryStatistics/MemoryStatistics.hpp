#pragma once

#include <cstdint>
#include <optional>

// The machine's memory figures, in bytes.
namespace vorlo::MemoryStatistics {

struct Figures {
    // Memory nothing uses.
    std::uint64_t free = 0;
    // Memory the kernel's compressor holds (Linux: zswap's compressed pool;
    // 0 where none is in use).
    std::uint64_t compressed = 0;
};

// Read afresh ("/proc/meminfo" through the locations table); nothing when the
// statistics cannot be read.
std::optional<Figures> read();

// The machine's physical memory.
std::uint64_t physicalMemory();

}  // namespace vorlo::MemoryStatistics
