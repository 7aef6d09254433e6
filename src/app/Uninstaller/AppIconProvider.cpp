/*
 * Answers each icon request with a job on a pool of at most two threads, where `icon` takes the
 * image from the memory cache or has it made.
 */
#include "app/Uninstaller/AppIconProvider.hpp"

#include <QDir>
#include <QUrl>

#include "app/Lists/AppIconImage.hpp"
#include "app/Lists/PooledImageResponse.hpp"

namespace vorlo {

AppIconProvider::AppIconProvider() : cache_("the app icons", 600) {
    pool_.setMaxThreadCount(2);
}

QQuickImageResponse* AppIconProvider::requestImageResponse(const QString& id,
                                                           const QSize& requestedSize) {
    // An unset size is -1 by -1, so 16 is the floor; 20 by 32 gives 32, the longer side.
    const int side = std::max(16, std::max(requestedSize.width(), requestedSize.height()));
    return new PooledImageResponse(pool_, [this, path = QUrl::fromPercentEncoding(id.toUtf8()),
                                           side] { return icon(path, side); });
}

QImage AppIconProvider::icon(const QString& bundlePath, int side) {
    const QString path = QDir::cleanPath(bundlePath);
    // The side is part of the key, so one bundle at 32 and at 64 makes two entries.
    return cache_.image(path + QLatin1Char('@') + QString::number(side),
                        [&] { return AppIconImage::of(path, side); });
}

}  // namespace vorlo
