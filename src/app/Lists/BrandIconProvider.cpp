#include "app/Lists/BrandIconProvider.hpp"

#include <QRunnable>
#include <QUrl>
#include <algorithm>

#include "app/Lists/AppIconImage.hpp"

namespace vorlo {
namespace {

class BrandIconResponse final : public QQuickImageResponse, public QRunnable {
  public:
    BrandIconResponse(BrandIconProvider& provider, QString id, int side)
        : provider_(provider), id_(std::move(id)), side_(side) {
        setAutoDelete(false);
    }
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    void run() override {
        image_ = provider_.image(id_, side_);
        emit finished();
    }

  private:
    BrandIconProvider& provider_;
    QString id_;
    int side_;
    QImage image_;
};

QString decoded(const QString& part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

}  // namespace

BrandIconProvider::BrandIconProvider() : cache_(400) {
    pool_.setMaxThreadCount(2);
}

QQuickImageResponse* BrandIconProvider::requestImageResponse(const QString& id,
                                                             const QSize& requestedSize) {
    const int side = std::max(16, std::max(requestedSize.width(), requestedSize.height()));
    auto* response = new BrandIconResponse(*this, id, side);
    pool_.start(response);
    return response;
}

QImage BrandIconProvider::image(const QString& id, int side) {
    const QString key = id + QLatin1Char('@') + QString::number(side);
    {
        QMutexLocker lock(&mutex_);
        if (const QImage* cached = cache_.object(key)) {
            return *cached;
        }
    }
    const QImage image = render(id, side);
    QMutexLocker lock(&mutex_);
    cache_.insert(key, new QImage(image));
    return image;
}

QImage BrandIconProvider::render(const QString& id, int side) {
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
