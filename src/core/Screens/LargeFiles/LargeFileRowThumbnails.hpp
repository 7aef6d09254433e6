#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "core/LargeFiles/LargeFileThumbnailService.hpp"
#include "core/LargeFiles/ThumbnailGenerator.hpp"

namespace vorlo {

// The pictures of the Large Files rows: what a row asks the thumbnail service
// for (its file as it is now, keyed by path and modification date, at the
// square the row draws) and the service's answer, for the app's image type.
// Every row asks: the desktop's picture of the file first (its shared cache,
// then its thumbnailer), else the app's own decoding of what it reads itself.
template <typename Image>
class LargeFileRowThumbnails {
  public:
    using Service = LargeFileThumbnailService<Image>;
    // What the app reads of files.
    struct Readers {
        // The file's MIME type.
        std::function<std::string(const std::string& path)> mimeType;
        // A picture from the desktop's encoded bytes; nothing when they are none.
        std::function<std::optional<Image>(const std::string& encoded)> decode;
        // The app's own picture of the file; nothing when it cannot read it.
        typename Service::Reader decodeFile;
    };

    LargeFileRowThumbnails(Readers readers, typename Service::PixelSize pixelSize,
                           typename Service::Draw draw, ThumbnailGenerator generator = {})
        : generator_(std::move(generator)),
          readers_(std::move(readers)),
          service_([this](const ThumbnailRequest& request,
                          std::stop_token stop) { return read(request, std::move(stop)); },
                   std::move(pixelSize), std::move(draw)) {}
    LargeFileRowThumbnails(const LargeFileRowThumbnails&) = delete;
    LargeFileRowThumbnails& operator=(const LargeFileRowThumbnails&) = delete;

    // The picture of the file at `side` pixels; nothing when it cannot be had
    // or `stop` was requested meanwhile (the row went away).
    std::optional<Image> thumbnail(const std::string& path,
                                   std::chrono::system_clock::time_point modified, int side,
                                   std::stop_token stop = {}) {
        return service_.thumbnail(request(path, modified, side), std::move(stop));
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
    std::optional<Image> read(const ThumbnailRequest& request, std::stop_token stop) const {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        if (auto encoded = generator_.picture(request.path, readers_.mimeType(request.path),
                                              request.pixelSide(), stop)) {
            if (auto image = readers_.decode(*encoded)) {
                return image;
            }
        }
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        return readers_.decodeFile(request, std::move(stop));
    }

    ThumbnailGenerator generator_;
    Readers readers_;
    Service service_;
};

}  // namespace vorlo
