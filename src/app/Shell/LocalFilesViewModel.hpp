#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

namespace vorlo {

// Local folders as the addresses QML's folder listing takes (the
// "LocalFiles" singleton). A folder's name may hold any text: a "#", a "?"
// or a "%" in it stays part of the name and never becomes a fragment, a
// query or an escape that names another folder. It holds no state, so each
// engine makes its own.
class LocalFilesViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LocalFiles)
    QML_SINGLETON

  public:
    explicit LocalFilesViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // The address that makes a FolderListModel list the folder at `path`;
    // an empty address for an empty path. The model turns its address into
    // a path and then reads that path once more as an address (cutting it
    // at a "#" or "?" and decoding its escapes), so the path goes in escaped
    // once more than a plain "file:" address of it, to come out whole.
    Q_INVOKABLE QUrl folderListUrl(const QString& path) const;
};

}  // namespace vorlo
