/*
 * Turns row sizes, bitmaps and file times into the plain numbers and keys that the cache template
 * works with; only the file stamp needs the disk, and a file without one yields no version.
 */
#include "core/LargeFiles/LargeFileThumbnailService.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vorlo {

int ThumbnailRequest::pixelSide() const {
    const double pixels = std::round(std::max(1.0, scale) * pointSize);
    return std::max(1, static_cast<int>(pixels));
}

ThumbnailFit ThumbnailFit::fitting(int width, int height, int side) {
    ThumbnailFit fit;
    fit.side = std::max(1, side);
    if (width <= 0 || height <= 0 || (fit.side >= width && fit.side >= height)) {
        return fit;
    }
    fit.unchanged = false;
    fit.scale =
        std::max(static_cast<double>(fit.side) / width, static_cast<double>(fit.side) / height);
    // A 400 × 200 bitmap for side 100 has ratios 0.25 and 0.5; the larger gives 200 × 100, so
    // originX is (100 - 200) / 2 = -50 and originY is 0.
    fit.originX = (fit.side - width * fit.scale) / 2;
    fit.originY = (fit.side - height * fit.scale) / 2;
    return fit;
}

namespace LargeFileThumbnails {

std::string cacheKey(const std::string& path, std::chrono::system_clock::time_point modified) {
    // Seconds since 2001-01-01T00:00:00Z, the reference date of the stored dates.
    constexpr double kReference = 978'307'200.0;
    const double seconds =
        std::chrono::duration<double>(modified.time_since_epoch()).count() - kReference;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    std::string number(text, result.ptr);
    // Whole seconds print as "5" and become "5.0"; an exponent form, "inf" or "nan" is caught by
    // its letters and stays as it is.
    if (number.find_first_of(".eEni") == std::string::npos) {
        number += ".0";
    }
    return path + "|" + number;
}

std::int64_t pixelCost(int width, int height) {
    // Widening the width first keeps the product out of int, which 30000 × 30000 × 4 would
    // overflow.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(width) * height * 4);
}

std::optional<FileVersion> FileVersion::of(const std::string& path) {
    const auto stamp = FileStamp::of(path);
    if (!stamp) {
        return std::nullopt;
    }
    return FileVersion{stamp->sizeBytes, stamp->modifiedNanoseconds};
}

}  // namespace LargeFileThumbnails

}  // namespace vorlo
