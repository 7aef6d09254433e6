#include "app/Uninstaller/AppIconProvider.hpp"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRunnable>
#include <QUrl>

#include "core/Screens/Uninstaller/AppIconLocation.hpp"

namespace vorlo {
namespace {

// A rounded tile in a colour picked from the name, with its first letter.
QImage genericIcon(const QString& bundlePath, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString name = QFileInfo(bundlePath).completeBaseName();
    const int hue = static_cast<int>(qHash(name) % 360);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, QColor::fromHsl(hue, 150, 150));
    fill.setColorAt(1, QColor::fromHsl(hue, 160, 105));
    QPainterPath shape;
    const qreal inset = side * 0.06;
    shape.addRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), side * 0.22,
                         side * 0.22);
    painter.fillPath(shape, fill);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(static_cast<int>(side * 0.46));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, name.left(1).toUpper());
    return image;
}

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
    QImage image;
    if (auto file = AppIconLocation::iconFile(path.toStdString())) {
        image.load(QString::fromStdString(*file));
    }
    image = image.isNull()
                ? genericIcon(path, side)
                : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&mutex_);
    cache_.insert(key, new QImage(image));
    return image;
}

}  // namespace vorlo
