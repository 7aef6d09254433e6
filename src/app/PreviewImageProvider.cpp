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
    QImage image = reader.read();
    if (image.isNull()) {
        // The file changed since the preview looked at it (it is no picture
        // now, or gone): nothing is drawn, and nothing is wrong with the view.
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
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
