#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>

namespace vorlo {

// The soft shadow of a rounded tile for QML
// ("image://tileshadow/<side>/<corner>/<radius>/<colour>", lengths in points,
// the colour percent-encoded): the tile's shape blurred and coloured, drawn
// once as a picture. A live blur effect would build and compile its shaders
// while the window makes its first frame and hold offscreen layers as long
// as it shows. The picture is a texture of its own: put in the shared atlas,
// it would make the window allocate the whole atlas for this one picture.
class TileShadowProvider final : public QQuickImageProvider {
  public:
    TileShadowProvider();
    // The requested size sets the pixels a point (its width over the
    // picture's width in points); none means one.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The same picture as a texture of its own; none for an id of no picture.
    QQuickTextureFactory* requestTexture(const QString& id, QSize* size,
                                         const QSize& requestedSize) override;

    // A tile `side` points square with corners of radius `corner`, blurred
    // over `radius` points on every side (a Gaussian of deviation
    // (radius + 1) / 3.3333 in pixels, cut at the radius), in `colour`
    // scaled by the blurred coverage, premultiplied. The picture is
    // side + 2 × radius points square with the tile in its middle, at
    // `scale` pixels a point. Null when a length or the scale is out of range.
    static QImage render(double side, double corner, double radius, const QColor& colour,
                         double scale);
};

}  // namespace vorlo
