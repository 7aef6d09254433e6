#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace vorlo {

// A part of the window that a sheet or an overlay can lie over. While
// `covered` it stays drawn (a sheet's scrim shows it dimmed), keeps its state
// and its focus, but screen readers are told it is not showing and hear none
// of its controls, as a sighted user sees none of them to act on. It needs an
// accessible role of its own (`Accessible.role`) to stand in the tree.
class CoverableRegion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)

  public:
    explicit CoverableRegion(QQuickItem* parent = nullptr);

    bool covered() const { return covered_; }
    void setCovered(bool covered);

  signals:
    void coveredChanged();

  private:
    bool covered_ = false;
};

}  // namespace vorlo
