#include "app/Uninstaller/AppIconProvider.hpp"

#include <QDir>
#include <QRunnable>
#include <QUrl>

#include "app/Lists/AppIconImage.hpp"

namespace vorlo {
namespace {

class IconResponse final : public QQuickImageResponse, public QRunnable {
  public:
    IconResponse(AppIconProvider& provider, QString path, int side)
        : provider_(provider), path_(std::move(path)), side_(side) {
        setAutoDelete(false);
    }
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    void run() override {
        image_ = provider_.icon(path_, side_);
        emit finished();
    }

  private:
    AppIconProvider& provider_;
    QString path_;
    int side_;
    QImage image_;
};

}  // namespace

AppIconProvider::AppIconProvider() : cache_(600) {
    pool_.setMaxThreadCount(2);
}

QQuickImageResponse* AppIconProvider::requestImageResponse(const QString& id,
                                                           const QSize& requestedSize) {
    const int side = std::max(16, std::max(requestedSize.width(), requestedSize.height()));
    auto* response = new IconResponse(*this, QUrl::fromPercentEncoding(id.toUtf8()), side);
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
