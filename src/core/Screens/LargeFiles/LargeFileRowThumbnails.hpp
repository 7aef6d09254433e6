#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "core/LargeFiles/LargeFileThumbnailService.hpp"

namespace vorlo {

// The pictures of the Large Files rows: what a row asks the thumbnail service
// for (its file as it is now, keyed by path and modification date, at the
// square the row draws) and the service's answer, for the app's image type.
template <typename Image>
class LargeFileRowThumbnails {
  public:
    using Service = LargeFileThumbnailService<Image>;

    LargeFileRowThumbnails(typename Service::Reader reader, typename Service::PixelSize pixelSize,
                           typename Service::Draw draw)
        : service_(std::move(reader), std::move(pixelSize), std::move(draw)) {}

    // The picture of the file at `side` pixels; nothing when it cannot be had.
    std::optional<Image> thumbnail(const std::string& path,
                                   std::chrono::system_clock::time_point modified, int side) {
        return service_.thumbnail(request(path, modified, side));
    }
    // Whether the memory cache holds the file's picture for this date.
    bool isCached(const std::string& path, std::chrono::system_clock::time_point modified) {
        return service_.cachedThumbnail(LargeFileThumbnails::cacheKey(path, modified)).has_value();
    }
    void clearMemoryCache() { service_.clearMemoryCache(); }

    static ThumbnailRequest request(const std::string& path,
                                    std::chrono::system_clock::time_point modified, int side) {
        ThumbnailRequest request;
        request.path = path;
        request.key = LargeFileThumbnails::cacheKey(path, modified);
        request.pointSize = side;
        return request;
    }

  private:
    Service service_;
};

}  // namespace vorlo
