/*
 * Turns a brand icon id and a requested size into an image on a pool thread. A request settles the
 * side, the pooled job looks in the cache under id and side together, and a miss parses the id and
 * draws. Parsing and drawing touch no members, so the pool threads share just the cache.
 */
#include "app/Lists/BrandIconProvider.hpp"

#include <QUrl>
#include <algorithm>

#include "app/Lists/AppIconImage.hpp"
#include "app/Lists/PooledImageResponse.hpp"

namespace vorlo {
namespace {

QString decoded(const QString& part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

}  // namespace

BrandIconProvider::BrandIconProvider() : cache_("the brand icons", 400) {
    pool_.setMaxThreadCount(2);
}

QQuickImageResponse* BrandIconProvider::requestImageResponse(const QString& id,
                                                             const QSize& requestedSize) {
    // The longer edge counts, with a floor of 16: 24x32 gives 32, and an unset size (-1x-1) gives
    // 16.
    const int side = std::max(16, std::max(requestedSize.width(), requestedSize.height()));
    return new PooledImageResponse(pool_, [this, id, side] { return image(id, side); });
}

QImage BrandIconProvider::image(const QString& id, int side) {
    return cache_.image(id + QLatin1Char('@') + QString::number(side),
                        [&] { return render(id, side); });
}

QImage BrandIconProvider::render(const QString& id, int side) {
    // Split before decoding: a slash inside a path arrives as %2F, so it is not taken for a
    // separator.
    const QStringList parts = id.split(QLatin1Char('/'));
    const QString kind = parts.value(0);
    if (kind == QLatin1String("glyph") && parts.size() == 3) {
        const QColor colour(decoded(parts[1]));
        return colour.isValid() ? AppIconImage::glyph(decoded(parts[2]), colour, side) : QImage();
    }
    if (parts.size() != 2) {
        return {};
    }
    if (kind == QLatin1String("app")) {
        return AppIconImage::of(decoded(parts[1]), side);
    }
    if (kind == QLatin1String("grey")) {
        return AppIconImage::greyscale(AppIconImage::of(decoded(parts[1]), side));
    }
    return {};
}

}  // namespace vorlo
