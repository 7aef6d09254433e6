/*
 * Escapes a path before fromLocalFile escapes it again: "/a#b" goes in as "/a%23b".
 */
#include "app/Shell/LocalFilesViewModel.hpp"

namespace vorlo {

QUrl LocalFilesViewModel::folderListUrl(const QString& path) const {
    if (path.isEmpty()) {
        return {};
    }
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    return QUrl::fromLocalFile(escaped);
}

}  // namespace vorlo
