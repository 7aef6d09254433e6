/*
 * Paints a rounded square's shadow in software and hands it to QML as a texture or an image. A
 * texture request goes through requestImage, which takes the id apart, works out the pixels per
 * point and calls render. There the tile is drawn, reduced to its alpha, blurred along rows and
 * then columns, and tinted. Nothing is kept between requests, so each result depends on the
 * arguments alone.
 */
#include "app/Onboarding/TileShadowProvider.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QUrl>
#include <cmath>
#include <utility>
#include <vector>

namespace vorlo {
namespace {

// Lengths past this many points are no tile's.
constexpr double kLongestSide = 2048;

// The normalised weights of a Gaussian over -reach … reach pixels.
std::vector<float> gaussianWeights(int reach) {
    // The added 1 keeps the deviation above zero even at reach 0. At reach 9 it is 10 / 3.3333,
    // about 3 pixels, so the 19 weights fall to about 1% of the peak at either end.
    const double deviation = (reach + 1.0) / 3.3333;
    std::vector<float> weights(static_cast<std::size_t>(2 * reach + 1));
    double total = 0;
    for (int offset = -reach; offset <= reach; ++offset) {
        const double weight = std::exp(-(offset * offset) / (2 * deviation * deviation));
        weights[static_cast<std::size_t>(offset + reach)] = static_cast<float>(weight);
        total += weight;
    }
    // Cutting the curve at the reach loses its tails, so the weights are divided by their own sum.
    // They then add up to 1, and fully covered pixels far from an edge stay fully covered.
    for (float& weight : weights) {
        weight = static_cast<float>(weight / total);
    }
    return weights;
}

// One pass of the blur along rows (`step` 1) or columns (`step` the width)
// of a square of `width` pixels; outside it the coverage is nothing.
std::vector<float> blurred(const std::vector<float>& coverage, int width, int step,
                           const std::vector<float>& weights) {
    const int reach = static_cast<int>(weights.size() / 2);
    std::vector<float> out(coverage.size(), 0.0F);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            const int along = step == 1 ? x : y;
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x);
            float sum = 0;
            // Both limits keep the kernel inside the current row or column. With reach 3 at
            // position 1 the offsets start at -1; without this the row pass would read pixels of
            // the row before.
            for (int offset = std::max(-reach, -along); offset <= reach && along + offset < width;
                 ++offset) {
                sum += weights[static_cast<std::size_t>(offset + reach)] *
                       coverage[at + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) *
                                                              step)];
            }
            out[at] = sum;
        }
    }
    return out;
}

// A picture made into a texture of its own, outside the window's atlas.
class StandaloneTexture final : public QQuickTextureFactory {
  public:
    explicit StandaloneTexture(QImage image) : image_(std::move(image)) {}
    // The call passes no atlas option, which is what gives the picture a texture to itself.
    QSGTexture* createTexture(QQuickWindow* window) const override {
        return window->createTextureFromImage(image_);
    }
    QSize textureSize() const override { return image_.size(); }
    int textureByteCount() const override { return static_cast<int>(image_.sizeInBytes()); }
    QImage image() const override { return image_; }

  private:
    QImage image_;
};

}  // namespace

// The Texture type makes the engine call requestTexture; requestImage is then reached from there
// or by a direct call.
TileShadowProvider::TileShadowProvider() : QQuickImageProvider(QQuickImageProvider::Texture) {}

QQuickTextureFactory* TileShadowProvider::requestTexture(const QString& id, QSize* size,
                                                         const QSize& requestedSize) {
    QImage image = requestImage(id, size, requestedSize);
    return image.isNull() ? nullptr : new StandaloneTexture(std::move(image));
}

QImage TileShadowProvider::requestImage(const QString& id, QSize* size,
                                        const QSize& requestedSize) {
    // The colour is percent-encoded because a plain # would start the URL's fragment. Text that is
    // no number reads as 0, so a bad side yields a null picture. With side 64, radius 20 and a
    // requested width of 208, the picture is 104 points wide and the scale is 2.
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    if (parts.size() == 4) {
        const double side = parts[0].toDouble();
        const double radius = parts[2].toDouble();
        const double points = side + 2 * radius;
        const double scale =
            requestedSize.width() > 0 && points > 0 ? requestedSize.width() / points : 1.0;
        image = render(side, parts[1].toDouble(), radius,
                       QColor(QUrl::fromPercentEncoding(parts[3].toUtf8())), scale);
    }
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}

QImage TileShadowProvider::render(double side, double corner, double radius, const QColor& colour,
                                  double scale) {
    // Written as a negated conjunction so that a NaN, which fails every comparison, is turned away
    // too.
    if (!(side > 0 && side <= kLongestSide && corner >= 0 && radius >= 0 &&
          radius <= kLongestSide && scale > 0 && scale <= 8) ||
        !colour.isValid()) {
        return {};
    }
    // Side 64 and radius 20 at scale 2 give a reach of 40 and a width of 128 + 80 = 208. Rounding
    // the side up leaves room for a partly covered last pixel.
    const int reach = static_cast<int>(std::lround(radius * scale));
    const int width = static_cast<int>(std::ceil(side * scale)) + 2 * reach;
    // The tile's coverage, edges anti-aliased.
    QImage shape(width, width, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the painter covers only the tile.
    shape.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(reach, reach, side * scale, side * scale), corner * scale,
                            corner * scale);
        painter.fillPath(tile, Qt::black);
    }
    std::vector<float> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(width));
    for (int y = 0; y < width; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            coverage[static_cast<std::size_t>(y * width + x)] =
                static_cast<float>(qAlpha(line[x])) / 255.0F;
        }
    }
    if (reach > 0) {
        const auto weights = gaussianWeights(reach);
        // A Gaussian blur splits into a row pass and a column pass, so a pixel costs two runs of 2
        // × reach + 1 weights instead of that number squared.
        coverage = blurred(blurred(coverage, width, 1, weights), width, width, weights);
    }
    QImage shadow(width, width, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < width; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double alpha =
                colour.alphaF() * coverage[static_cast<std::size_t>(y * width + x)];
            // Coverage 0.5 of an opaque colour gives alpha 128. The channels are multiplied by it
            // because the image format stores them that way.
            line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(),
                                         static_cast<int>(std::lround(alpha * 255))));
        }
    }
    return shadow;
}

}  // namespace vorlo
