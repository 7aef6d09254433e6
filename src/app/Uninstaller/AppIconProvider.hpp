#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include "platform/Subscription/Subscription.hpp"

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
    int cachedCount();

  private:
    QMutex mutex_;
    QCache<QString, QImage> cache_;
    QThreadPool pool_;
    // Last: the memory tools empty the cache while it lives.
    Subscription clearToken_;
};

}  // namespace vorlo
