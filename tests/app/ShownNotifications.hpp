#pragma once

#include <QAccessible>
#include <QStringList>

namespace vorlo::testing {

// The notification lines a screen reader is told of as they show, while one
// of these lives: each ObjectShow of a node of the notification role, with
// its name at that moment. (It stands in for the bridge to the reader, as
// an update handler does, and hands the bridge back as it goes.)
class ShownNotifications {
  public:
    ShownNotifications() {
        shown().clear();
        previous_ = QAccessible::installUpdateHandler(&record);
    }
    ~ShownNotifications() { QAccessible::installUpdateHandler(previous_); }
    ShownNotifications(const ShownNotifications&) = delete;
    ShownNotifications& operator=(const ShownNotifications&) = delete;

    const QStringList& names() const { return shown(); }

  private:
    static QStringList& shown() {
        static QStringList names;
        return names;
    }
    static void record(QAccessibleEvent* event) {
        if (event->type() != QAccessible::ObjectShow) {
            return;
        }
        QAccessibleInterface* node = event->accessibleInterface();
        if (node != nullptr && node->role() == QAccessible::Notification) {
            shown().append(node->text(QAccessible::Name));
        }
    }

    QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace vorlo::testing
