#pragma once

#include <QFile>
#include <QImageReader>
#include <QString>

#include "platform/FileSystem/UntouchedFile.hpp"

namespace vorlo {

// Qt's image readers over a user's file opened as `UntouchedFile` opens it:
// without blocking, a regular file only, and its access time left as it was.
// Lives on the thread that reads it.
class UntouchedPicture {
  public:
    explicit UntouchedPicture(const QString& path);
    UntouchedPicture(const UntouchedPicture&) = delete;
    UntouchedPicture& operator=(const UntouchedPicture&) = delete;

    // Whether the file is a picture Qt can read.
    bool canRead();
    // The reader, for its size, scaling and decoding; reads nothing once the
    // file could not be opened.
    QImageReader& reader() { return reader_; }

  private:
    UntouchedFile file_;
    QFile device_;
    QImageReader reader_;
};

}  // namespace vorlo
