/*
 * Produces icon images scaled to fit a square of the given side. A bundle's own icon file is
 * preferred, and a drawn tile with the app's initial stands in when none can be loaded. Separate
 * helpers turn an image grey or recolour a glyph file, each returning a new image and leaving its
 * input as it was.
 */
#include "app/Lists/AppIconImage.hpp"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/Screens/Lists/AppIconLocation.hpp"

namespace vorlo::AppIconImage {
namespace {

// The hue comes from a hash of the bundle's name without its last suffix, so apps of the same name
// get the same colour. At side 64 the inset is 3.84, the tile 56.32 wide and the letter 29 pixels
// high.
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

QImage fitted(const QImage& image, int side) {
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage of(const QString& bundlePath, int side) {
    QImage image;
    if (auto file = AppIconLocation::iconFile(bundlePath.toStdString())) {
        image.load(QString::fromStdString(*file));
    }
    // The image is null both when no icon file was found and when loading it failed.
    return image.isNull() ? genericIcon(bundlePath, side) : fitted(image, side);
}

QImage greyscale(const QImage& image) {
    // Unpremultiplied 32-bit pixels let the loop read true colours whatever the alpha, and make
    // the QRgb cast valid. The weights add up to 10000, so white stays 255, while pure green
    // becomes 182.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            // Rec. 709 luminance, as a saturation of zero gives.
            const int luma =
                (qRed(pixel) * 2126 + qGreen(pixel) * 7152 + qBlue(pixel) * 722) / 10000;
            line[x] = qRgba(luma, luma, luma, qAlpha(pixel));
        }
    }
    return grey;
}

QImage glyph(const QString& file, const QColor& colour, int side) {
    QImage source(file);
    if (source.isNull()) {
        return {};
    }
    QImage shape = fitted(source, side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    // SourceIn keeps the shape's alpha and takes only the colour from the fill, so soft edges stay
    // soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), colour);
    painter.end();
    return shape;
}

}  // namespace vorlo::AppIconImage
