#pragma once

#include <QAccessibleObject>
#include <QList>
#include <QPointer>

namespace vorlo {

class CoverableRegion;

// What assistive technology sees of a `CoverableRegion`: a pane whose
// children are the accessible items below it (as Qt Quick's own items list
// them) while it is uncovered; while covered, an invisible, offscreen pane
// with no children, so nothing under the sheet or overlay is read.
class CoverableRegionAccessible : public QAccessibleObject {
  public:
    explicit CoverableRegionAccessible(CoverableRegion* region);

    // The accessibility factory: an interface for regions, nothing else.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QWindow* window() const override;
    QRect rect() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

  private:
    // The nearest accessible items below the region, in the items' order; an
    // item with no interface of its own passes its children up.
    QList<QAccessibleInterface*> children() const;
    bool covered() const;

    QPointer<CoverableRegion> region_;
};

}  // namespace vorlo
