#include "app/PreviewImageProvider.hpp"

#include "app/Lists/UntouchedPicture.hpp"

namespace vorlo {

PreviewImageProvider::PreviewImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage PreviewImageProvider::requestImage(const QString& id, QSize* size,
                                          const QSize& requestedSize) {
    UntouchedPicture picture(QUrl::fromPercentEncoding(id.toUtf8()));
    QImageReader& reader = picture.reader();
    reader.setAutoTransform(true);
    if (requestedSize.isValid()) {
        reader.setScaledSize(reader.size().scaled(requestedSize, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}

QUrl PreviewImageProvider::source(const QString& path) {
    return QUrl(QStringLiteral("image://preview/") +
                QString::fromUtf8(QUrl::toPercentEncoding(path)));
}

}  // namespace vorlo
