#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/Deletion/VolumeCapacity.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/Volumes/Volumes.hpp"

// Reads a volume's capacity, and tells how much free space a removal gained
// once the free space has stopped moving.
namespace vorlo::VolumeCapacityReader {

// Below this, two readings count as settled and a gain is not reported (64 MiB).
inline constexpr std::int64_t noiseFloor = 67'108'864;

// How a volume's free space settled after a removal.
struct SettledGain {
    enum class Kind { gained, belowNoiseFloor, unknown };
    Kind kind = Kind::unknown;
    // The gain, for `gained`.
    std::int64_t bytes = 0;

    static SettledGain gained(std::int64_t bytes) { return {Kind::gained, bytes}; }
    static SettledGain belowNoiseFloor() { return {Kind::belowNoiseFloor, 0}; }
    static SettledGain unknown() { return {Kind::unknown, 0}; }

    // The gain of `gained`; nothing otherwise (not 0).
    std::optional<std::int64_t> claimableBytes() const {
        return kind == Kind::gained ? std::optional<std::int64_t>(bytes) : std::nullopt;
    }

    friend bool operator==(const SettledGain&, const SettledGain&) = default;
};

using AvailableBytesReader = std::function<std::optional<std::int64_t>()>;

// A volume's capacity from its statistics: used is total minus free
// (f_blocks - f_bfree), available what this user may write (f_bavail), and
// the free blocks kept back from this user are reserved.
VolumeCapacity capacity(const Volumes::Statistics& statistics);

// The capacity of the volume that holds `path`, read afresh; nothing when the
// volume cannot be asked.
std::optional<VolumeCapacity> read(const std::string& path);

// The available bytes of the volume of the current user's home folder.
std::optional<std::int64_t> homeAvailableBytes();

// Reads the free space up to `attempts` times, `interval` apart, until two
// consecutive gains over `since` agree within the noise floor. `unknown` when
// `since` is absent (nothing is read), a reading fails, or the readings do not
// settle. A stop request ends the waits, not the readings: the remaining
// readings follow without pauses. Blocks the calling thread.
SettledGain settle(std::optional<std::int64_t> since, int attempts, VavezDuration interval,
                   const AvailableBytesReader& read, std::stop_token stop = {});

// `settle`, answered as its claimable bytes.
std::optional<std::int64_t> settledGain(std::optional<std::int64_t> since, int attempts,
                                        VavezDuration interval, const AvailableBytesReader& read,
                                        std::stop_token stop = {});

}  // namespace vorlo::VolumeCapacityReader
