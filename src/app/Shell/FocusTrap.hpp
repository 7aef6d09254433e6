#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace vorlo {

// A layer that holds the keyboard while it is `active` (a sheet, a dialog,
// an overlay, a screen over the window): on opening it takes the focus (its
// first control, else its first Tab stop, or itself when it has none), Tab
// and Shift+Tab go round its own controls only, and on closing the focus goes
// back to the control that opened it (the one that had the focus, or the one
// just clicked), so the keyboard never walks the window hidden under it. A
// trap opened inside another one holds the keyboard until it closes.
class FocusTrap : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // Where the focus goes on closing when the control that had it is gone:
    // that item, or the first control inside it.
    Q_PROPERTY(QQuickItem* fallbackFocus READ fallbackFocus WRITE setFallbackFocus NOTIFY
                   fallbackFocusChanged)
    // The control a user would press first: it takes the focus as the layer
    // opens and, while the focus rests on no control of the layer (it could
    // not take it yet, or the control that had it went away), once it can.
    Q_PROPERTY(
        QQuickItem* firstControl READ firstControl WRITE setFirstControl NOTIFY firstControlChanged)

  public:
    explicit FocusTrap(QQuickItem* parent = nullptr);
    ~FocusTrap() override;

    bool active() const { return active_; }
    void setActive(bool active);
    QQuickItem* fallbackFocus() const { return fallback_; }
    void setFallbackFocus(QQuickItem* item);
    QQuickItem* firstControl() const { return first_; }
    void setFirstControl(QQuickItem* item);

    // Moves the focus onto the first control inside, unless it is inside already.
    Q_INVOKABLE void takeFocus();

  signals:
    void activeChanged();
    void fallbackFocusChanged();
    void firstControlChanged();

  protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static bool giveBack(QQuickWindow* window, QPointer<QQuickItem> opener,
                         QPointer<QQuickItem> fallback);
    static void giveBackOnceShown(QQuickWindow* window, QPointer<QQuickItem> opener,
                                  QPointer<QQuickItem> fallback);
    bool holds(const QQuickItem* item) const;
    void offerFirstControl();
    QQuickItem* stopAfter(QQuickItem* from, bool forward) const;
    void open();
    void close();

    bool active_ = true;
    bool open_ = false;
    QPointer<QQuickWindow> watched_;
    QPointer<QQuickItem> opener_;
    QPointer<QQuickItem> fallback_;
    QPointer<QQuickItem> first_;
    QMetaObject::Connection firstEnabled_;
    QMetaObject::Connection firstVisible_;
};

}  // namespace vorlo
