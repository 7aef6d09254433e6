#include "app/Lists/UntouchedPicture.hpp"

#include <QFileInfo>

namespace vorlo {

UntouchedPicture::UntouchedPicture(const QString& path) : file_(path.toStdString()) {
    if (file_.isOpen() &&
        device_.open(file_.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        reader_.setDevice(&device_);
        // The name's suffix helps formats that carry no signature of their own.
        const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
        if (QImageReader::supportedImageFormats().contains(suffix)) {
            reader_.setFormat(suffix);
        }
    }
}

bool UntouchedPicture::canRead() {
    return reader_.device() != nullptr && reader_.canRead();
}

}  // namespace vorlo
