/*
 * Looks an image up under the mutex, makes a missing one without it, then stores the result; a
 * registered callback empties the cache under the same mutex.
 */
#include "app/Lists/ImageMemoryCache.hpp"

#include "core/Utilities/InMemoryImageCaches.hpp"

namespace vorlo {

ImageMemoryCache::ImageMemoryCache(std::string name, int capacity)
    : cache_(capacity), clearToken_(InMemoryImageCaches::add(std::move(name), [this] {
          QMutexLocker lock(&mutex_);
          cache_.clear();
      })) {}

QImage ImageMemoryCache::image(const QString& key, const std::function<QImage()>& make) {
    {
        QMutexLocker lock(&mutex_);
        if (const QImage* cached = cache_.object(key)) {
            return *cached;
        }
    }
    // Unlocked, so a slow image holds up no other key. Two threads that miss the same key both
    // make it, and the later insert replaces the earlier.
    const QImage made = make();
    QMutexLocker lock(&mutex_);
    cache_.insert(key, new QImage(made));
    return made;
}

int ImageMemoryCache::count() {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(cache_.count());
}

}  // namespace vorlo
