#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>
#include <functional>
#include <string>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// A memory cache of images by key for an image provider's pool threads, which
// the memory tools ("Clear RAM Cache") empty while it lives.
class ImageMemoryCache {
  public:
    ImageMemoryCache(std::string name, int capacity);

    // The cached image, else the one `make` gives, kept for next time.
    QImage image(const QString& key, const std::function<QImage()>& make);
    int count();

  private:
    QMutex mutex_;
    QCache<QString, QImage> cache_;
    // Last: the registration ends before the cache goes.
    Subscription clearToken_;
};

}  // namespace vorlo
