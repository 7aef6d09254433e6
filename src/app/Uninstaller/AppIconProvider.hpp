#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include "app/Lists/ImageMemoryCache.hpp"

namespace vorlo {

// App icons for QML ("image://appicon/<bundle path>"), read and scaled on a
// pool thread, never on the GUI thread, and kept by bundle path. A bundle
// without a readable icon gets the generic app tile with its first letter.
class AppIconProvider final : public QQuickAsyncImageProvider {
  public:
    AppIconProvider();
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    // The icon of a bundle at this size (blocking; the response's thread).
    QImage icon(const QString& bundlePath, int side);

    // How many images the memory cache holds.
    int cachedCount() { return cache_.count(); }

  private:
    ImageMemoryCache cache_;
    // After the cache: its threads are done before the cache goes.
    QThreadPool pool_;
};

}  // namespace vorlo
