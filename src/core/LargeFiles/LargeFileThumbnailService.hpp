#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/Utilities/FileStamp.hpp"
#include "platform/MemoryPressure/MemoryPressure.hpp"

// The small pictures of large-file rows. The core decides what is asked for
// (a square of the row's icon size at the display's scale), how a picture is
// fitted to it, and keeps the fitted pictures in a memory cache with a count
// and a cost limit; the app supplies the image type and the reader that makes
// a picture from a file (the core reads no images). Nothing goes to disk. The
// cache is emptied when the system reports that memory runs short. The files
// nothing could picture are remembered for the run, so that scrolling past
// them again starts nothing.
namespace vorlo {

// One picture asked for.
struct ThumbnailRequest {
    std::string path;
    std::string key;
    double pointSize = 0;
    // Below 1 counts as 1.
    double scale = 1;

    // The side in pixels: max(1, scale) × points, rounded half away from
    // zero, at least 1.
    int pixelSide() const;
};

// How a bitmap of `width` × `height` becomes the square of `side` pixels:
// unchanged when it already fits (pictures are never enlarged); otherwise
// scaled by `scale` (the larger of the two ratios, so it fills the square)
// and drawn at `originX`, `originY` (centred, the overflow cropped).
struct ThumbnailFit {
    bool unchanged = true;
    int side = 1;
    double scale = 1;
    double originX = 0;
    double originY = 0;

    static ThumbnailFit fitting(int width, int height, int side);
    friend bool operator==(const ThumbnailFit&, const ThumbnailFit&) = default;
};

namespace LargeFileThumbnails {

inline constexpr std::size_t kCountLimit = 500;
inline constexpr std::int64_t kCostLimit = 25'165'824;  // 24 MiB of pixels

// "<path>|<seconds since 2001-01-01>", the seconds as the shortest decimal
// that reads back to the same number, always with a fractional part.
std::string cacheKey(const std::string& path, std::chrono::system_clock::time_point modified);
// width × height × 4, at least 1.
std::int64_t pixelCost(int width, int height);

// How many files nothing could picture are remembered (the ones asked about
// least recently are forgotten first, and then asked again once): a list of
// thousands of rows, at a few hundred bytes each, about 3 MB at most.
inline constexpr std::size_t kUnpicturableLimit = 10'000;

// Which state of a file nothing could picture: a file whose size or
// modification time differs since is asked again.
struct FileVersion {
    std::int64_t sizeBytes = 0;
    std::int64_t modifiedNanoseconds = 0;

    static std::optional<FileVersion> of(const std::string& path);
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

}  // namespace LargeFileThumbnails

// A thread-safe memory cache of pictures, least recently used out first when
// a limit is passed. Emptied on request and when memory runs short.
template <typename Image>
class ThumbnailCache {
  public:
    explicit ThumbnailCache(std::size_t countLimit = LargeFileThumbnails::kCountLimit,
                            std::int64_t costLimit = LargeFileThumbnails::kCostLimit)
        : countLimit_(countLimit), costLimit_(costLimit) {}

    std::optional<Image> find(const std::string& key) {
        std::lock_guard guard(lock_);
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return std::nullopt;
        }
        order_.splice(order_.begin(), order_, it->second.position);
        return it->second.image;
    }

    void insert(const std::string& key, Image image, std::int64_t cost) {
        std::lock_guard guard(lock_);
        if (auto it = entries_.find(key); it != entries_.end()) {
            totalCost_ -= it->second.cost;
            order_.erase(it->second.position);
            entries_.erase(it);
        }
        order_.push_front(key);
        entries_.emplace(key, Entry{std::move(image), cost, order_.begin()});
        totalCost_ += cost;
        while (!order_.empty() && (entries_.size() > countLimit_ || totalCost_ > costLimit_)) {
            auto last = entries_.find(order_.back());
            totalCost_ -= last->second.cost;
            entries_.erase(last);
            order_.pop_back();
        }
    }

    void clear() {
        std::lock_guard guard(lock_);
        entries_.clear();
        order_.clear();
        totalCost_ = 0;
    }

    std::size_t count() const {
        std::lock_guard guard(lock_);
        return entries_.size();
    }

  private:
    struct Entry {
        Image image;
        std::int64_t cost = 0;
        std::list<std::string>::iterator position;
    };
    mutable std::mutex lock_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> order_;
    std::int64_t totalCost_ = 0;
    std::size_t countLimit_;
    std::int64_t costLimit_;
};

// Pictures for rows: the cache first, then the app's reader, whose answer is
// fitted and cached. A file the reader cannot picture yields nothing and
// nothing is cached; the file is remembered as it was (its size and
// modification time), and while it stays so it is not read again (it yields
// nothing at once) until the record is emptied with the cache. A read that was
// stopped is not remembered.
template <typename Image>
class LargeFileThumbnailService {
  public:
    // Makes a picture of the file, at most about the requested side; nothing
    // when it cannot (or when `stop` is requested).
    using Reader = std::function<std::optional<Image>(const ThumbnailRequest&, std::stop_token)>;
    // The bitmap's width and height; nothing when the picture has none.
    using PixelSize = std::function<std::optional<std::pair<int, int>>(const Image&)>;
    // Draws the picture as the fit says.
    using Draw = std::function<std::optional<Image>(const Image&, const ThumbnailFit&)>;

    // `arm` sets the memory-pressure trigger the cache is emptied at (the
    // kernel's by default).
    LargeFileThumbnailService(
        Reader reader, PixelSize pixelSize, Draw draw,
        MemoryPressure::Watch::Arm arm =
            [] { return MemoryPressure::armTrigger(MemoryPressure::pressureFiles()); })
        : reader_(std::move(reader)),
          pixelSize_(std::move(pixelSize)),
          draw_(std::move(draw)),
          memoryPressure_([this] { clearMemoryCache(); }, std::move(arm)) {}

    std::optional<Image> cachedThumbnail(const std::string& key) { return cache_.find(key); }

    std::optional<Image> thumbnail(const ThumbnailRequest& request, std::stop_token stop = {}) {
        if (auto cached = cache_.find(request.key)) {
            return cached;
        }
        const auto version = LargeFileThumbnails::FileVersion::of(request.path);
        if (version && unpicturable_.find(request.path) == version) {
            return std::nullopt;
        }
        auto image = reader_(request, stop);
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        if (!image) {
            if (version) {
                unpicturable_.insert(request.path, *version, 1);
            }
            return std::nullopt;
        }
        Image fitted = fittedThumbnail(*image, request.pixelSide());
        const auto size = pixelSize_(fitted);
        cache_.insert(request.key, fitted,
                      size ? LargeFileThumbnails::pixelCost(size->first, size->second) : 1);
        return fitted;
    }

    // The picture to show and cache: unchanged without a bitmap or when it
    // already fits; else drawn into the square (the original when drawing fails).
    Image fittedThumbnail(const Image& image, int side) const {
        const auto size = pixelSize_(image);
        if (!size) {
            return image;
        }
        const ThumbnailFit fit = ThumbnailFit::fitting(size->first, size->second, side);
        if (fit.unchanged) {
            return image;
        }
        auto drawn = draw_(image, fit);
        return drawn ? *drawn : image;
    }

    // From the app's memory tools (memory pressure empties it as well); the
    // files nothing could picture are forgotten with the pictures.
    void clearMemoryCache() {
        cache_.clear();
        unpicturable_.clear();
    }

  private:
    Reader reader_;
    PixelSize pixelSize_;
    Draw draw_;
    ThumbnailCache<Image> cache_;
    // By path, each counting 1.
    ThumbnailCache<LargeFileThumbnails::FileVersion> unpicturable_{
        LargeFileThumbnails::kUnpicturableLimit,
        static_cast<std::int64_t>(LargeFileThumbnails::kUnpicturableLimit)};
    // Last: its handler empties the cache until the watch has ended.
    MemoryPressure::Watch memoryPressure_;
};

}  // namespace vorlo
