/*
 * Loads a QML window holding one control of each kind, presses every control through the
 * accessibility layer, and compares what the controls wrote down with what a click would have
 * written. The QML side and the C++ side meet in the window's `clicked` string: handlers append a
 * name and a semicolon, and the test empties the string before a press and reads it after. The
 * first test runs its table twice, enabled and then disabled, on the same window, so state left by
 * the first pass carries into the second. The last test goes through the accessibility bus
 * instead, finding the clear mark by its spoken name.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <string>
#include <vector>

#include "app/AccessibleTree.hpp"
#include "app/ThemedQmlHost.hpp"

// A screen reader's "press" (the accessibility action a screen reader sends)
// on each kind of button the screens are built from does what a click does:
// the button's clicked once while it is enabled, nothing while it is not.

using namespace vorlo;
using vorlo::testing::findObject;
using vorlo::testing::settleEvents;

namespace {

// Each control notes its click (and a check box its toggle) in `clicked`.
const char* pressHost = R"(
import QtQuick
import QtQuick.Controls
import Glimbrook
Window {
    id: host
    width: 420
    height: 640
    visible: true
    color: Theme.colors.surfaceBase
    property bool controlsEnabled: true
    property string clicked: ""
    function note(name) { clicked += name + ";" }
    Column {
        x: 16
        y: 16
        spacing: 8
        enabled: host.controlsEnabled
        VorloButton { objectName: "vorloButton"; text: "Cancel"; onClicked: host.note(objectName) }
        FocusRingButton { objectName: "focusRingButton"; text: "Keep"; onClicked: host.note(objectName) }
        CleaningButton { objectName: "cleaningButton"; text: "Clean"; onClicked: host.note(objectName) }
        Button { objectName: "toolkitButton"; text: "Open"; onClicked: host.note(objectName) }
        ToolButton { objectName: "toolButton"; text: "Up"; onClicked: host.note(objectName) }
        AbstractButton {
            objectName: "rowButton"
            width: 200
            height: 24
            Accessible.name: "Row"
            onClicked: host.note(objectName)
        }
        CheckBox {
            objectName: "checkBox"
            text: "Include"
            onToggled: host.note(objectName + " toggled")
            onClicked: host.note(objectName)
        }
        Switch {
            objectName: "switchButton"
            text: "Show"
            onToggled: host.note(objectName + " toggled")
        }
        // Controls drawn without a toolkit button: a click area takes the
        // click, or the control answers the press itself.
        Rectangle {
            objectName: "drawnButton"
            width: 80
            height: 24
            Accessible.role: Accessible.Button
            Accessible.name: "Drawn"
            MouseArea { anchors.fill: parent; onClicked: host.note(parent.objectName) }
        }
        Text {
            objectName: "drawnLink"
            text: "Reveal"
            Accessible.role: Accessible.Link
            Accessible.name: text
            MouseArea { anchors.fill: parent; onClicked: host.note(parent.objectName) }
        }
        Rectangle {
            objectName: "drawnWithItsOwnPress"
            width: 80
            height: 24
            Accessible.role: Accessible.Button
            Accessible.name: "Own"
            Accessible.onPressAction: if (enabled) host.note(objectName)
            MouseArea { anchors.fill: parent; onClicked: host.note("clicked as well") }
        }
        CapsuleSearchField {
            objectName: "searchField"
            accessibleName: "Search"
            prompt: "Search"
        }
    }
    Menu {
        id: menu
        objectName: "menu"
        y: 300
        MenuItem { objectName: "menuItem"; text: "Copy Path"; onTriggered: host.note(objectName) }
        MenuItem {
            objectName: "checkableMenuItem"
            text: "By Size"
            checkable: true
            onTriggered: host.note(objectName)
        }
    }
}
)";

// Gives each test a fresh themed window with accessibility already active. A skip or a fatal
// failure during set-up keeps the test body from running, so the tests can use `window_` without
// checking it.
class PressActionTest : public vorlo::testing::ThemedQmlHost {
  protected:
    void SetUp() override {
        // A returned value is the reason the bus can't be used, and it becomes the skip message;
        // an empty result means go on.
        if (const auto why = vorlo::testing::startAccessibilityBus()) {
            GTEST_SKIP() << *why;
        }
        // Qt turns accessibility on asynchronously, so this waits up to ten seconds, and the
        // window is loaded only afterwards.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
        show(pressHost, "PressActionTestHost.qml");
    }

    // Presses the control as a screen reader does, through its accessible
    // description's actions.
    void press(const QString& name) {
        // The cast also gives null for an object that is not a visual item, so the assertion
        // covers a wrong name and a wrong type. A failure here returns from this helper alone; the
        // calling test carries on and fails its own expectations.
        auto* item = qobject_cast<QQuickItem*>(findObject(window_.get(), name));
        ASSERT_NE(item, nullptr) << name.toStdString();
        // As a screen reader reads a control before it presses it.
        QAccessible::queryAccessibleInterface(item);
        settleEvents();
        vorlo::testing::actAsScreenReader(item);
        settleEvents();
    }
};

TEST_F(PressActionTest, APressClicksEachKindOfButtonOnceAndADisabledOneNot) {
    // `clicked` is the whole text expected after one press while enabled. Because notes are
    // appended, a double click shows up: "vorloButton;vorloButton;" does not match "vorloButton;".
    // Likewise, `drawnWithItsOwnPress` would gain "clicked as well;" if its click area fired
    // besides its own handler.
    struct Case {
        const char* name;
        const char* clicked;
        bool opensMenu = false;
    };
    const std::vector<Case> cases = {
        {"vorloButton", "vorloButton;"},
        {"focusRingButton", "focusRingButton;"},
        {"cleaningButton", "cleaningButton;"},
        {"toolkitButton", "toolkitButton;"},
        {"toolButton", "toolButton;"},
        {"rowButton", "rowButton;"},
        // A check box and a switch change their state as a click does, once.
        {"checkBox", "checkBox toggled;checkBox;"},
        {"switchButton", "switchButton toggled;"},
        {"drawnButton", "drawnButton;"},
        {"drawnLink", "drawnLink;"},
        {"drawnWithItsOwnPress", "drawnWithItsOwnPress;"},
        {"menuItem", "menuItem;", true},
        {"checkableMenuItem", "checkableMenuItem;", true},
    };
    QObject* menu = findObject(window_.get(), QStringLiteral("menu"));
    ASSERT_NE(menu, nullptr);
    for (const bool enabled : {true, false}) {
        window_->setProperty("controlsEnabled", enabled);
        // The menu is declared outside the column, so `controlsEnabled` does not reach its items
        // and it has to be switched separately.
        menu->setProperty("enabled", enabled);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? " enabled" : " disabled"));
            const QString name = QString::fromLatin1(c.name);
            QObject* control = findObject(window_.get(), name);
            ASSERT_NE(control, nullptr);
            // Taken before the press because the start state differs by pass: the check box goes
            // from false to true while enabled, then must stay true while disabled. A control
            // without this property reads as false.
            const bool checked = control->property("checked").toBool();
            if (c.opensMenu) {
                QMetaObject::invokeMethod(menu, "open");
                ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
            }
            // Emptied after the menu has opened and right before the press, so the text holds this
            // press alone.
            window_->setProperty("clicked", QString());
            press(name);
            EXPECT_EQ(window_->property("clicked").toString().toStdString(),
                      enabled ? c.clicked : "");
            // Controls lacking a `checkable` property read as false here and skip the state check.
            if (control->property("checkable").toBool()) {
                EXPECT_EQ(control->property("checked").toBool(), enabled ? !checked : checked);
            }
            if (c.opensMenu) {
                // A menu item's press closes its menu, as a click does.
                if (enabled) {
                    EXPECT_TRUE(
                        QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
                } else {
                    EXPECT_TRUE(menu->property("visible").toBool());
                }
                // After a disabled press the menu is still open; closing it and waiting lets the
                // next menu case start from a closed menu.
                QMetaObject::invokeMethod(menu, "close");
                ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
            }
        }
    }
}

// The search field's clear mark, pressed over AT-SPI as a screen reader
// presses it, clears the text as its click does.
TEST_F(PressActionTest, AScreenReadersPressOnClearSearchClearsTheSearch) {
    QObject* field = findObject(window_.get(), QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    // The query needs some text first, since the final wait would pass at once on an empty one.
    field->setProperty("query", QStringLiteral("goo"));
    settleEvents();
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(QStringLiteral("Clear search"),
                                                   QStringLiteral("press")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->property("query").toString().isEmpty(); }))
        << field->property("query").toString().toStdString();
}

}  // namespace
