#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <vector>

namespace vorlo {

// Keeps the keyboard focus on something shown in the item it lies in: when
// the control that has the focus there is hidden or goes away (a button that
// started a scan or opened another screen, a back button, a badge that reset
// its row), the focus goes to the first control Tab reaches there once the
// window has drawn what took its place. A screen reader then says where the
// user is, and the next Tab starts from what is shown instead of from what
// is gone.
class FocusKeeper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

  public:
    explicit FocusKeeper(QQuickItem* parent = nullptr);

  protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private slots:
    void focusMoved();
    void watchedHidden();
    void watchedGone();
    void handOver();

  private:
    QQuickItem* region() const { return parentItem(); }
    bool holds(const QQuickItem* item) const;
    bool restsOnShownControl() const;
    QQuickItem* firstControl() const;
    void follow(QQuickWindow* window);
    void watch(QQuickItem* item);
    void lose();

    QPointer<QQuickWindow> window_;
    QMetaObject::Connection focusWatch_;
    QMetaObject::Connection frameWatch_;
    // The control inside that had the focus last, and how it got it.
    QPointer<QQuickItem> watched_;
    // The items that held it when it took the focus, nearest first.
    std::vector<QPointer<QQuickItem>> holders_;
    QMetaObject::Connection hiddenWatch_;
    QMetaObject::Connection goneWatch_;
    // Its object name, by which a control made in its place is known.
    QString watchedName_;
    Qt::FocusReason reason_ = Qt::TabFocusReason;
    bool pending_ = false;
};

}  // namespace vorlo
