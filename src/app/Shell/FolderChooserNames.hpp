#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

class QQuickItem;

namespace vorlo {

// Names the parts of the toolkit's folder dialog for screen readers: the
// dialog by its title, its up button, its path bar, its list of folders (heard
// as a list) and its button bar by what they do. The toolkit draws them unnamed and keeps them out
// of reach of the views, so they are named in the window's overlay once the dialog shows.
class FolderChooserNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow* window MEMBER window_)
    Q_PROPERTY(QString dialogName MEMBER dialogName_)
    Q_PROPERTY(QString upButtonName MEMBER upButtonName_)
    Q_PROPERTY(QString pathBarName MEMBER pathBarName_)
    Q_PROPERTY(QString folderListName MEMBER folderListName_)
    Q_PROPERTY(QString buttonBarName MEMBER buttonBarName_)

  public:
    explicit FolderChooserNames(QObject* parent = nullptr) : QObject(parent) {}

    // Names the parts of the dialog now open in `window`; tries again a few
    // times while the dialog is still being made.
    Q_INVOKABLE void apply();

  private:
    void applyNow();
    void name(QQuickItem* item, const QString& name) const;
    void setAccessible(QQuickItem* item, const char* property, const QVariant& value) const;

    QPointer<QWindow> window_;
    QString dialogName_;
    QString upButtonName_;
    QString pathBarName_;
    QString folderListName_;
    QString buttonBarName_;
    int attemptsLeft_ = 0;
};

}  // namespace vorlo
