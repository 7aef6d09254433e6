#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <vector>

class QQuickItemView;

namespace vorlo {

// Lays a list's rows out again each time one of its transitions ends. While
// a row arrives, moves or makes way, the list leaves its place to the
// transition: a row above it that grows meanwhile (its text wrapping once it
// has its width, a badge coming in) changes where it belongs, and the list
// notes that but drops it when the transition ends, so the row stays where
// the transition took it, over the next one. Laying the rows out again then
// puts every row at its place for the heights they have.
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
    void watchTransitions();
    void relayoutOnceStopped();

    QPointer<QQuickItemView> view_;
    std::vector<QMetaObject::Connection> transitionWatches_;
};

}  // namespace vorlo
