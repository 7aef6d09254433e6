#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QWindow>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace vorlo {

// Makes the toolkit's folder dialog usable from the keyboard and heard by
// screen readers: the dialog is named by its title, its up button, path bar,
// list of folders (heard as a list) and button bar by what they do, and each
// folder by its name, the date it was changed its description; Tab and Shift+Tab go round the path
// bar's buttons, the list (ringed while it has the focus) and the dialog's buttons, in the order
// they are seen; on closing, the
// control that opened the dialog has the focus again with its ring, as after
// any sheet. The toolkit draws these parts unnamed and keeps them out of reach
// of the views, so they are found in the window's overlay once the dialog
// shows.
class FolderChooserAccess : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow)
    Q_PROPERTY(QString dialogName MEMBER dialogName_)
    Q_PROPERTY(QString upButtonName MEMBER upButtonName_)
    Q_PROPERTY(QString pathBarName MEMBER pathBarName_)
    Q_PROPERTY(QString folderListName MEMBER folderListName_)
    Q_PROPERTY(QString buttonBarName MEMBER buttonBarName_)
    // The ring drawn around the list while it has the focus, made with the
    // list as its required property `list`.
    Q_PROPERTY(QQmlComponent* listRing MEMBER listRing_)

  public:
    explicit FolderChooserAccess(QObject* parent = nullptr) : QObject(parent) {}

    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);

    // The dialog has opened: it is prepared (a few more tries while it is
    // still being made) and takes the keyboard's Tab.
    Q_INVOKABLE void opened();
    // The dialog has closed: the control that opened it gets the focus back
    // once the dialog has let it go, unless another control has taken it.
    Q_INVOKABLE void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QQuickWindow* quickWindow() const;
    void applyNow();
    void giveBack();
    std::vector<QQuickItem*> tabStops(QQuickItem* dialog) const;
    void addRing(QQuickItem* list) const;
    void nameFolders(QQuickItem* list) const;
    void name(QQuickItem* item, const QString& name) const;
    void setAccessible(QQuickItem* item, const char* property, const QVariant& value) const;

    QPointer<QWindow> window_;
    QMetaObject::Connection focusWatch_;
    QString dialogName_;
    QString upButtonName_;
    QString pathBarName_;
    QString folderListName_;
    QString buttonBarName_;
    QPointer<QQmlComponent> listRing_;
    // The control of the window that had the focus last, outside pop-ups.
    QPointer<QQuickItem> lastFocused_;
    QPointer<QQuickItem> opener_;
    QPointer<QQuickItem> preparedList_;
    bool open_ = false;
    int attemptsLeft_ = 0;
};

}  // namespace vorlo
