/*
 * Makes square pictures for file rows away from the GUI thread. A QML request is decoded into a
 * path and a side, then queued on a small pool, whose thread calls `thumbnail`. That goes to the
 * shared `thumbnails_` service, which is set up with the local helpers for finding a type,
 * decoding, measuring and drawing. The path together with the file's modification time tells the
 * service which picture is meant, so `thumbnail` and `isCached` must derive that time in the same
 * way.
 */
#include "app/LargeFiles/LargeFileThumbnailProvider.hpp"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/Lists/PooledImageResponse.hpp"
#include "app/Lists/UntouchedPicture.hpp"
#include "core/Utilities/InMemoryImageCaches.hpp"
#include "platform/FileSystem/UntouchedFile.hpp"

namespace vorlo {
namespace {

// As much of a file as the MIME database's signatures look at.
constexpr std::size_t mimeSignatureBytes = 16 * 1024;

// Decodes at about the side asked for: large pictures are read scaled down
// so that they still cover the square.
std::optional<QImage> decodePicture(const ThumbnailRequest& request, std::stop_token) {
    UntouchedPicture picture(QString::fromStdString(request.path));
    QImageReader& reader = picture.reader();
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const int side = request.pixelSide();
    // Both sides must exceed the target, or scaling to cover the square would enlarge the picture.
    // A 1000 by 100 picture for side 200 is thus read at full size. An unknown size also skips the
    // scaling.
    if (size.isValid() && size.width() > side && size.height() > side) {
        // The larger factor is the one that covers: 4096 by 2048 for side 256 gives 0.0625 and
        // 0.125, so 512 by 256 is read. Rounding up keeps the shorter side from falling below the
        // target.
        const double factor = std::max(static_cast<double>(side) / size.width(),
                                       static_cast<double>(side) / size.height());
        reader.setScaledSize(QSize(static_cast<int>(std::ceil(size.width() * factor)),
                                   static_cast<int>(std::ceil(size.height() * factor))));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

// The type by the name and the first bytes, read as the desktop reads them
// for its type signatures.
std::string mimeType(const std::string& path) {
    const UntouchedFile file(path);
    // A file whose beginning can't be read is matched with empty data, which leaves its name to go
    // by.
    const QByteArray head =
        QByteArray::fromStdString(file.beginning(mimeSignatureBytes).value_or(std::string()));
    return QMimeDatabase()
        .mimeTypeForFileNameAndData(QString::fromStdString(path), head)
        .name()
        .toStdString();
}

std::optional<QImage> decodeEncoded(const std::string& encoded) {
    QImage image;
    // The format is recognised from the data itself; bytes that no reader understands give no
    // picture rather than a null image.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(encoded.data()),
                            static_cast<int>(encoded.size()))) {
        return std::nullopt;
    }
    return image;
}

std::optional<std::pair<int, int>> pixelSize(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    return std::pair(image.width(), image.height());
}

std::optional<QImage> draw(const QImage& image, const ThumbnailFit& fit) {
    QImage square(fit.side, fit.side, QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` holds undefined pixels, so the parts the picture leaves uncovered must be
    // cleared first. With side 64 and scale 0.5, a 128 by 64 image covers 64 by 32 and the rest
    // stays transparent.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(fit.originX, fit.originY, image.width() * fit.scale, image.height() * fit.scale),
        image);
    return square;
}

}  // namespace

// The pool is declared after `thumbnails_` and so is destroyed first; its destructor waits for
// running work, which still uses the service. The clear token goes before both.
LargeFileThumbnailProvider::LargeFileThumbnailProvider(ThumbnailGenerator generator)
    : thumbnails_({mimeType, decodeEncoded, decodePicture}, pixelSize, draw, std::move(generator)),
      clearToken_(InMemoryImageCaches::add("the large files' thumbnails",
                                           [this] { thumbnails_.clearMemoryCache(); })) {
    // At most two pictures are worked on at a time, however many rows ask at once.
    pool_.setMaxThreadCount(2);
}

QQuickImageResponse* LargeFileThumbnailProvider::requestImageResponse(const QString& id,
                                                                      const QSize& requestedSize) {
    // A request without a size arrives as -1 by -1 and gets 16 pixels; 40 by 64 asks for 64.
    const int side = std::max(16, std::max(requestedSize.width(), requestedSize.height()));
    return new PooledImageResponse(
        pool_, [this, path = QUrl::fromPercentEncoding(id.toUtf8()), side](std::stop_token stop) {
            return thumbnail(path, side, stop);
        });
}

std::chrono::system_clock::time_point LargeFileThumbnailProvider::modified(const QString& path) {
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(QFileInfo(path).lastModified().toMSecsSinceEpoch()));
}

QImage LargeFileThumbnailProvider::thumbnail(const QString& path, int side, std::stop_token stop) {
    // A missing picture becomes a null image here, because the image response has no optional to
    // pass on.
    return thumbnails_.thumbnail(path.toStdString(), modified(path), side, std::move(stop))
        .value_or(QImage());
}

bool LargeFileThumbnailProvider::isCached(const QString& path) {
    return thumbnails_.isCached(path.toStdString(), modified(path));
}

}  // namespace vorlo
