/*
 * Takes free and compressed memory from the text of /proc/meminfo and physical memory from
 * `sysconf`, all in bytes and with nothing kept between calls.
 */
#include "platform/MemoryStatistics/MemoryStatistics.hpp"

#include <unistd.h>

#include <sstream>
#include <string>

#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::MemoryStatistics {

std::optional<Figures> read() {
    const auto text = AtomicFile::read(Locations::resolve("/proc/meminfo"));
    if (!text) {
        return std::nullopt;
    }
    // Lines such as "MemFree:  123456 kB".
    std::optional<std::uint64_t> free;
    std::uint64_t compressed = 0;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name;
        unsigned long long kilobytes = 0;
        // A line without a number after its name is skipped, not treated as a failure.
        if (!(fields >> name >> kilobytes)) {
            continue;
        }
        if (name == "MemFree:") {
            free = kilobytes * 1024;
        } else if (name == "Zswap:") {
            compressed = kilobytes * 1024;
        }
    }
    // Only "MemFree:" is required; without a "Zswap:" line the compressed figure stays 0.
    if (!free) {
        return std::nullopt;
    }
    return Figures{*free, compressed};
}

std::uint64_t physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // `sysconf` gives -1 on failure, which must not reach the unsigned product; 0 stands for
    // unknown.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace vorlo::MemoryStatistics
