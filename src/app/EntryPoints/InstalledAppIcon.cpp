/*
 * Turns a bundle's icon file into PNG bytes of a fixed square size: the icon is located, decoded,
 * scaled, centred on a clear canvas and encoded in memory, and a step that fails ends the work
 * with nothing.
 */
#include "app/EntryPoints/InstalledAppIcon.hpp"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "core/Screens/Lists/AppIconLocation.hpp"

namespace vorlo::InstalledAppIcon {

std::optional<std::vector<std::uint8_t>> png(const std::string& bundlePath, int side) {
    const auto file = AppIconLocation::iconFile(bundlePath);
    if (!file || side <= 0) {
        return std::nullopt;
    }
    const QImage source(QString::fromStdString(*file));
    if (source.isNull()) {
        return std::nullopt;
    }
    const QImage scaled = source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 by 100 source with a side of 64 scales to 64 by 32 and lands at (0, 16), leaving clear
    // bands above and below.
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    painter.end();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
}

}  // namespace vorlo::InstalledAppIcon
