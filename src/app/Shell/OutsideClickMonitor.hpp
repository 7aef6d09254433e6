#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace vorlo {

// Watches the left-button presses of its window while `active`, before they
// reach what was pressed, and reports each one with its place in the scene.
// It never takes a press: the click still reaches what was clicked. A search
// field uses it to end its editing when the user clicks anywhere else.
class OutsideClickMonitor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

  public:
    explicit OutsideClickMonitor(QQuickItem* parent = nullptr);
    ~OutsideClickMonitor() override;

    bool active() const { return active_; }
    void setActive(bool active);

  signals:
    void activeChanged();
    // A left-button press at `scenePosition` in the window.
    void pressed(QPointF scenePosition);

  protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch();

    bool active_ = false;
    QPointer<QQuickWindow> watched_;
};

}  // namespace vorlo
