#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace vorlo {

// Keeps a list's rows in the accessibility tree in the order the list draws
// them. A screen reader reads an item's children in their stacking order,
// which for a list is the order its delegates were made in; after a sort, a
// filter or a search the list moves its rows on screen but not in that order.
// This restacks the rows of `view`'s content by where they are drawn (top to
// bottom, then leading to trailing) whenever rows come, go or move, and tells
// the screen reader the children were reordered.
class AccessibleRowOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A Flickable (a ListView) whose content item holds the rows.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged REQUIRED)

  public:
    explicit AccessibleRowOrder(QObject* parent = nullptr);

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);

  signals:
    void viewChanged();

  private:
    void watchRows();
    void scheduleRestack();
    void restack();

    QPointer<QQuickItem> view_;
    QPointer<QQuickItem> content_;
    bool pending_ = false;
};

}  // namespace vorlo
