#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;

namespace vorlo {

// The open or closed state of the item that holds it (a button that shows
// or hides rows below it), as a screen reader hears it: the item is
// expandable, expanded or collapsed, and each change is announced, which a
// reader says of the focused item (it does not say a new name). Qt Quick's
// `Accessible` of this version has no such state.
class AccessibleExpansion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    // Whether the item opens at all; one that does not has neither state.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

  public:
    explicit AccessibleExpansion(QObject* parent = nullptr);

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The expansion declared inside `item`, if any.
    static const AccessibleExpansion* of(const QQuickItem* item);

  signals:
    void expandedChanged();
    void enabledChanged();

  private:
    void announce();

    bool expanded_ = false;
    bool enabled_ = true;
    bool announcing_ = false;
};

}  // namespace vorlo
