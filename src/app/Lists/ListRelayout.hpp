#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QQuickItemView;
class QQuickWindow;

namespace vorlo {

// Lays a list's rows out again each time one of its row transitions ends.
// While a row arrives, moves or makes way, the list leaves its place to the
// transition: a place that changes meanwhile (a row above grows as its text
// wraps, another arrives or leaves) is noted but dropped when the transition
// ends, so the row stays where the transition took it, over the next one.
// Laying the rows out again then puts every row at its place for the heights
// they have. It looks once a frame, as the window animates: an idle window
// costs nothing.
class ListRelayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A ListView or GridView.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged REQUIRED)

  public:
    explicit ListRelayout(QObject* parent = nullptr);

    QQuickItem* view() const;
    void setView(QQuickItem* view);

  signals:
    void viewChanged();

  private:
    void follow(QQuickWindow* window);
    void frameAnimated();

    QPointer<QQuickItemView> view_;
    QMetaObject::Connection windowWatch_;
    QMetaObject::Connection frameWatch_;
    // How many row transitions ran at the last frame.
    qsizetype running_ = 0;
};

}  // namespace vorlo
