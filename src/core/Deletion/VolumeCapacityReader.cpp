/*
 * Turns volume statistics into total, available and reserved bytes, and measures what a removal
 * freed by comparing later readings with a baseline. The baseline must be taken before the
 * removal; settle then polls until the figure rests, and settledGain reduces its verdict to a
 * number or nothing. No state is kept between calls.
 */
#include "core/Deletion/VolumeCapacityReader.hpp"

#include <cstdlib>

#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Volumes/Volumes.hpp"

namespace vorlo::VolumeCapacityReader {

VolumeCapacity capacity(const Volumes::Statistics& statistics) {
    const std::int64_t reserved = statistics.freeBytes - statistics.availableBytes;
    return VolumeCapacity{statistics.totalBytes, statistics.availableBytes,
                          reserved > 0 ? reserved : 0};
}

std::optional<VolumeCapacity> read(const std::string& path) {
    std::optional<Volumes::Statistics> statistics = Volumes::statistics(path);
    if (!statistics) {
        return std::nullopt;
    }
    return capacity(*statistics);
}

std::optional<std::int64_t> homeAvailableBytes() {
    std::optional<VolumeCapacity> capacity = read(StandardFolders::home());
    if (!capacity) {
        return std::nullopt;
    }
    return capacity->availableBytes;
}

SettledGain settle(std::optional<std::int64_t> since, int attempts, VavezDuration interval,
                   const AvailableBytesReader& read, std::stop_token stop) {
    if (!since) {
        return SettledGain::unknown();
    }
    std::optional<std::int64_t> earlierGain;
    for (int reading = 0; reading < attempts; ++reading) {
        if (reading > 0) {
            // A cancelled wait is ignored: the next reading follows at once.
            (void)vavezSleep(interval, stop);
        }
        // An empty reader counts as a failed reading, because calling an empty std::function would
        // throw.
        std::optional<std::int64_t> available = read ? read() : std::nullopt;
        if (!available) {
            return SettledGain::unknown();
        }
        // With 100 MiB as the baseline, readings of 300 and 310 MiB give gains of 200 and 210 MiB.
        // They differ by less than 64 MiB, so the later one, 210 MiB, is reported.
        const std::int64_t gain = *available - *since;
        if (earlierGain && std::llabs(gain - *earlierGain) < noiseFloor) {
            return gain >= noiseFloor ? SettledGain::gained(gain) : SettledGain::belowNoiseFloor();
        }
        // Settling takes two readings, so fewer than two attempts end as unknown.
        earlierGain = gain;
    }
    return SettledGain::unknown();
}

std::optional<std::int64_t> settledGain(std::optional<std::int64_t> since, int attempts,
                                        VavezDuration interval, const AvailableBytesReader& read,
                                        std::stop_token stop) {
    return settle(since, attempts, interval, read, std::move(stop)).claimableBytes();
}

}  // namespace vorlo::VolumeCapacityReader
