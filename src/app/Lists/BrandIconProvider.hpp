#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include "app/Lists/ImageMemoryCache.hpp"

namespace vorlo {

// The images of the rows' brand icons for QML ("image://brandicon/<id>"),
// read, tinted and scaled on a pool thread, never on the GUI thread:
//   glyph/<colour>/<file>  a glyph as a one-colour shape in that colour;
//   app/<bundle>           an app bundle's icon in its own colours;
//   grey/<bundle>          the same without colour (an app standing for a brand).
// Colour, file and bundle are percent-encoded.
class BrandIconProvider final : public QQuickAsyncImageProvider {
  public:
    BrandIconProvider();
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    // The image of an id at this size (blocking; the response's thread). An
    // id of no known kind, or a glyph file that is no image, gives a null image.
    QImage image(const QString& id, int side);

    // How many images the memory cache holds.
    int cachedCount() { return cache_.count(); }

  private:
    static QImage render(const QString& id, int side);

    ImageMemoryCache cache_;
    // After the cache: its threads are done before the cache goes.
    QThreadPool pool_;
};

}  // namespace vorlo
