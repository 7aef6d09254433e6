#pragma once

#include <QQuickImageProvider>
#include <QUrl>

namespace vorlo {

// The preview window's picture ("image://preview/<percent-encoded path>"),
// read as the app reads every user's file it looks at (`UntouchedPicture`):
// never a blocking open, and the file's access time left as it was. The
// window asks for it asynchronously, off the GUI thread. A file that is no
// picture by then (swapped or gone) gives an empty, transparent one.
class PreviewImageProvider final : public QQuickImageProvider {
  public:
    PreviewImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The source the preview window shows for the picture at `path`.
    static QUrl source(const QString& path);
};

}  // namespace vorlo
