/*
 * Goes from the cheap source to the costly one: a cached picture returns before any thumbnailer is
 * looked up. A stop is checked once at the start, then left to the running thumbnailer.
 */
#include "core/LargeFiles/ThumbnailGenerator.hpp"

#include "core/LargeFiles/DesktopThumbnailer.hpp"
#include "core/LargeFiles/SharedThumbnailCache.hpp"

namespace vorlo {

// The result may be larger or smaller than `side`: a thumbnailer is asked for 256 when `side` is
// 200, and a cached picture may come from any cache size.
std::optional<std::string> ThumbnailGenerator::picture(const std::string& path,
                                                       std::string_view mimeType, int side,
                                                       std::stop_token stop) const {
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    if (auto cached = SharedThumbnailCache::lookup(path, side)) {
        return cached;
    }
    const auto thumbnailer = DesktopThumbnailer::forMimeType(
        mimeType, thumbnailerFolders ? *thumbnailerFolders : DesktopThumbnailer::folders());
    if (!thumbnailer) {
        return std::nullopt;
    }
    // Asked at a size of the shared cache, as the desktop asks its thumbnailers.
    return thumbnailer->run(path, SharedThumbnailCache::sizeFor(side), timeLimit, std::move(stop));
}

}  // namespace vorlo
