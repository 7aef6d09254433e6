#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Deletion/VolumeCapacityReader.hpp"

namespace vorlo {

// What became of Apple's download of a runtime's build after the runtime was
// removed: kept (with its measured size when known), not kept, or unknown.
struct RuntimeDownloadAfterRemoval {
    enum class Kind { kept, notKept, unknown };
    Kind kind = Kind::unknown;
    std::optional<std::int64_t> bytes;

    static RuntimeDownloadAfterRemoval kept(std::optional<std::int64_t> bytes) {
        return {Kind::kept, bytes};
    }
    static RuntimeDownloadAfterRemoval notKept() { return {Kind::notKept, std::nullopt}; }
    static RuntimeDownloadAfterRemoval unknown() { return {Kind::unknown, std::nullopt}; }

    friend bool operator==(const RuntimeDownloadAfterRemoval&,
                           const RuntimeDownloadAfterRemoval&) = default;
};

// The result of removing one simulator runtime through the simulator tool:
//  - removed: gone from the tool's list; how free space settled, the download's
//    fate, and whether it was an image of the older kind;
//  - refused: left alone (mounted from Apple's download, or that could not be
//    ruled out); the text says which;
//  - failed: not done or not confirmed; the text is the detail.
struct SimulatorRuntimeRemoval {
    enum class Kind { removed, refused, failed };
    Kind kind = Kind::failed;
    VolumeCapacityReader::SettledGain freed;
    RuntimeDownloadAfterRemoval download;
    bool isLegacyImage = false;
    std::string text;

    static SimulatorRuntimeRemoval removed(VolumeCapacityReader::SettledGain freed,
                                           RuntimeDownloadAfterRemoval download,
                                           bool isLegacyImage) {
        return {Kind::removed, freed, download, isLegacyImage, {}};
    }
    static SimulatorRuntimeRemoval refused(std::string text) {
        return {Kind::refused, {}, {}, false, std::move(text)};
    }
    static SimulatorRuntimeRemoval failed(std::string text) {
        return {Kind::failed, {}, {}, false, std::move(text)};
    }

    friend bool operator==(const SimulatorRuntimeRemoval&,
                           const SimulatorRuntimeRemoval&) = default;
};

}  // namespace vorlo
