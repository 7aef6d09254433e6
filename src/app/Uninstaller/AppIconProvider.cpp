#include "app/Uninstaller/AppIconProvider.hpp"

#include <QDir>
#include <QUrl>

#include "app/Lists/AppIconImage.hpp"
#include "app/Lists/PooledImageResponse.hpp"
#include "core/Utilities/InMemoryImageCaches.hpp"

namespace vorlo {
AppIconProvider::AppIconProvider() : cache_(600) {
    pool_.setMaxThreadCount(2);
    clearToken_ = InMemoryImageCaches::add("the app icons", [this] {
        QMutexLocker lock(&mutex_);
        cache_.clear();
    });
}

int AppIconProvider::cachedCount() {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(cache_.count());
}

QQuickImageResponse* AppIconProvider::requestImageResponse(const QString& id,
                                                           const QSize& requestedSize) {
    const int side = std::max(16, std::max(requestedSize.width(), requestedSize.height()));
    auto* response = new PooledImageResponse(
        [this, path = QUrl::fromPercentEncoding(id.toUtf8()), side] { return icon(path, side); });
    pool_.start(response);
    return response;
}

QImage AppIconProvider::icon(const QString& bundlePath, int side) {
    const QString path = QDir::cleanPath(bundlePath);
    const QString key = path + QLatin1Char('@') + QString::number(side);
    {
        QMutexLocker lock(&mutex_);
        if (const QImage* cached = cache_.object(key)) {
            return *cached;
        }
    }
    const QImage image = AppIconImage::of(path, side);
    QMutexLocker lock(&mutex_);
    cache_.insert(key, new QImage(image));
    return image;
}

}  // namespace vorlo
