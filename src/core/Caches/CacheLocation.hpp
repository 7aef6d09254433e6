#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vorlo {

// One folder or file behind an App Caches row. A changed size or date makes a
// new location value.
struct CacheLocation {
    // The folder or file as it was found (standardized only when its finder
    // standardized it).
    std::string path;
    // 0 when the row is first found; replaced when its size is resolved.
    std::int64_t sizeBytes = 0;
    std::chrono::system_clock::time_point lastModified;
    // The name the row's explanation was looked up under (often, not always,
    // the last path component).
    std::string folderName;

    friend bool operator==(const CacheLocation&, const CacheLocation&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::CacheLocation> {
    std::size_t operator()(const vorlo::CacheLocation& location) const noexcept;
};
