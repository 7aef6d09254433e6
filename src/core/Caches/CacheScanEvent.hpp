#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Scanning/ScanStream.hpp"

namespace vorlo {

class DeletionGate;

// One event of the general cache scan: a new row (`Found`, its sizes 0), or the
// measured size and date of one of its locations (`SizeResolved`). Every Found of
// a scan comes before its first SizeResolved.
struct CacheScanEvent {
    struct Found {
        CacheItem item;
        // The gate's offer for each of its locations, in order, asked on the
        // scan's thread; empty when the reader is left to ask.
        std::vector<bool> offered;
        friend bool operator==(const Found&, const Found&) = default;
    };
    struct SizeResolved {
        // The location's standardized path, as in the row's standardizedPaths.
        std::string path;
        std::int64_t sizeBytes = 0;
        std::chrono::system_clock::time_point lastModified;
        friend bool operator==(const SizeResolved&, const SizeResolved&) = default;
    };

    std::variant<Found, SizeResolved> value;

    static CacheScanEvent found(CacheItem item) { return {Found{std::move(item), {}}}; }
    // A found row with the gate's offer for each location, so the main actor
    // never waits on the gate's look at the disk.
    static CacheScanEvent judgedFound(CacheItem item, const DeletionGate& gate);
    static CacheScanEvent sizeResolved(std::string path, std::int64_t sizeBytes,
                                       std::chrono::system_clock::time_point lastModified) {
        return {SizeResolved{std::move(path), sizeBytes, lastModified}};
    }

    const Found* asFound() const { return std::get_if<Found>(&value); }
    const SizeResolved* asSizeResolved() const { return std::get_if<SizeResolved>(&value); }

    friend bool operator==(const CacheScanEvent&, const CacheScanEvent&) = default;
};

// A running general cache scan, seen from its consumer.
using CacheScanStream = ScanStream<CacheScanEvent>;

}  // namespace vorlo
