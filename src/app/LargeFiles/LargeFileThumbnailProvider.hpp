#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include "core/Screens/LargeFiles/LargeFileRowThumbnails.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The large-file rows' pictures for QML ("image://thumbnail/<percent-encoded
// path>"), made by the thumbnail service on a pool thread, never on the GUI
// thread: Qt's image readers decode, the service fits and keeps them in its
// memory cache, which the memory tools empty.
class LargeFileThumbnailProvider final : public QQuickAsyncImageProvider {
  public:
    LargeFileThumbnailProvider();
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    // The picture of the file at this side in pixels (blocking; the
    // response's thread); a null image for a file no reader can picture.
    QImage thumbnail(const QString& path, int side);
    // Whether the memory cache holds the file's picture as it is now.
    bool isCached(const QString& path);

  private:
    static std::chrono::system_clock::time_point modified(const QString& path);

    LargeFileRowThumbnails<QImage> thumbnails_;
    QThreadPool pool_;
    // Last: the memory tools empty the cache while it lives.
    Subscription clearToken_;
};

}  // namespace vorlo
