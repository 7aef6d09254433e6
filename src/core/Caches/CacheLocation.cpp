/*
 * Hashes a location over the same four fields its equality compares, so equal locations hash
 * alike. A new size or date therefore usually moves it to another bucket.
 */
#include "core/Caches/CacheLocation.hpp"

#include <functional>

std::size_t std::hash<vorlo::CacheLocation>::operator()(
    const vorlo::CacheLocation& location) const noexcept {
    std::size_t seed = std::hash<std::string>{}(location.path);
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<std::int64_t>{}(location.sizeBytes));
    mix(std::hash<std::int64_t>{}(location.lastModified.time_since_epoch().count()));
    mix(std::hash<std::string>{}(location.folderName));
    return seed;
}
