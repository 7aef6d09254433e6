#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include "core/Screens/LargeFiles/LargeFileRowThumbnails.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The large-file rows' pictures for QML ("image://thumbnail/<percent-encoded
// path>"), made by the thumbnail service on a pool thread, never on the GUI
// thread: the desktop's shared thumbnails and thumbnailers first, else Qt's
// image readers; the service fits them and keeps them in its memory cache,
// which the memory tools (and memory pressure) empty. A row that goes away
// stops the work for it.
class LargeFileThumbnailProvider final : public QQuickAsyncImageProvider {
  public:
    explicit LargeFileThumbnailProvider(ThumbnailGenerator generator = {});
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    // The picture of the file at this side in pixels (blocking; the
    // response's thread); a null image for a file nothing can picture, or
    // once `stop` is requested.
    QImage thumbnail(const QString& path, int side, std::stop_token stop = {});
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
