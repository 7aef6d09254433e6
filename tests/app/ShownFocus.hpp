#pragma once

// Where the keyboard focus rests after an action: on a control that is shown,
// as the window holds it and as a screen reader hears it over AT-SPI.

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/AccessibleTree.hpp"

namespace vorlo::testing {

// A control Tab stops on, shown with all that holds it, and enabled.
inline bool isShownControl(const QQuickItem* item) {
    return item != nullptr && item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

// The shown item of that name below `root`, where several share the name
// (one view laid out for each width); nothing when none is shown.
inline QQuickItem* shownItemNamed(QQuickItem* root, const QString& name) {
    if (root == nullptr || !root->isVisible()) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = shownItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The control the focus rests on within `ms` milliseconds, when it is a
// shown one (inside `within` when that is given); nothing when the focus
// stays on something hidden, on no control, or elsewhere.
inline QQuickItem* shownFocusedControl(QQuickWindow* window, QQuickItem* within = nullptr,
                                       int ms = 3000) {
    const auto found = [&]() -> QQuickItem* {
        QQuickItem* focused = window->activeFocusItem();
        const bool inside =
            within == nullptr || (focused != nullptr && within->isAncestorOf(focused));
        return isShownControl(focused) && inside ? focused : nullptr;
    };
    (void)QTest::qWaitFor([&] { return found() != nullptr; }, ms);
    return found();
}

// The showing element of the tree that holds the keyboard focus, as a screen
// reader finds it (the innermost that reports the focus: the active window
// reports it too); nothing when no element inside the window does (the focus
// is on something hidden or on nothing).
inline std::optional<SpokenElement> focusedElement() {
    const std::optional<std::vector<SpokenElement>> tree = readAccessibleTree();
    std::optional<SpokenElement> focused;
    for (const SpokenElement& element : tree.value_or(std::vector<SpokenElement>{})) {
        if (element.has("focused") && element.role != QLatin1String("frame") &&
            element.role != QLatin1String("window")) {
            focused = element;
        }
    }
    return focused;
}

// What a screen reader finds focused once the window has come to rest:
// "role: name", with " (checked)" when it is checked; "nothing" when no
// element holds the focus.
inline std::string heardFocus(QQuickWindow* window) {
    waitForStillFrames(window, 200);
    const std::optional<SpokenElement> focused = focusedElement();
    return (focused ? focused->role + ": " + focused->name +
                          (focused->has("checked") ? " (checked)" : "")
                    : QStringLiteral("nothing"))
        .toStdString();
}

// Whether the control the keyboard is on shows its focus ring.
inline bool focusRingShown(QQuickWindow* window) {
    QQuickItem* focused = window->activeFocusItem();
    auto* ring = focused != nullptr
                     ? qobject_cast<QQuickItem*>(findObject(focused, QStringLiteral("focusRing")))
                     : nullptr;
    return ring != nullptr && ring->isVisible();
}

}  // namespace vorlo::testing
