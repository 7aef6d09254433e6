#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/ThemedQmlHost.hpp"

// Return on the keyboard in a window on a virtual display: it presses the
// button that has the focus, whatever the button is built from, and runs a
// sheet's default action only while no button has the focus, for a sheet
// that takes Return itself and for one that holds a Return shortcut.

using namespace vorlo;
using vorlo::testing::findItem;
using vorlo::testing::settleEvents;

namespace {

// A sheet holding the kinds of buttons the screens are built from, a check
// box and a control that is no button. Each button notes its press; the
// sheet counts its default action, taken from its keys or from a shortcut.
const char* returnKeyHost = R"(
import QtQuick
import QtQuick.Controls
import Glimbrook
Window {
    id: host
    width: 420
    height: 360
    visible: true
    color: Theme.colors.surfaceBase
    property bool byShortcut: false
    property string pressed: ""
    property int defaultActions: 0
    FocusScope {
        objectName: "sheet"
        anchors.fill: parent
        focus: true
        Keys.onReturnPressed: if (!host.byShortcut) host.defaultActions += 1
        Keys.onEnterPressed: if (!host.byShortcut) host.defaultActions += 1
        Column {
            x: 16
            y: 16
            spacing: 8
            VorloButton { objectName: "vorloButton"; text: "Cancel"; onClicked: host.pressed += objectName }
            FocusRingButton { objectName: "focusRingButton"; text: "Keep"; onClicked: host.pressed += objectName }
            Button { objectName: "toolkitButton"; text: "Open"; onClicked: host.pressed += objectName }
            ToolButton { objectName: "toolButton"; text: "Up"; onClicked: host.pressed += objectName }
            AbstractButton {
                objectName: "rowButton"
                width: 200
                height: 24
                activeFocusOnTab: true
                onClicked: host.pressed += objectName
            }
            CheckBox { objectName: "checkBox"; text: "Include"; onClicked: host.pressed += objectName }
            Rectangle {
                objectName: "notAButton"
                width: 200
                height: 24
                activeFocusOnTab: true
                color: Theme.colors.fillSecondary
            }
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: host.byShortcut
        onActivated: host.defaultActions += 1
    }
}
)";

class ReturnKeyTest : public vorlo::testing::ThemedQmlHost {
  protected:
    void SetUp() override {
        show(returnKeyHost, "ReturnKeyTestHost.qml");
        if (HasFatalFailure()) {
            return;
        }
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        settleEvents();
    }
};

TEST_F(ReturnKeyTest, ReturnPressesTheFocusedButtonAndElseTheSheetsDefault) {
    struct Case {
        const char* focused;
        Qt::Key key;
        bool pressesIt;
    };
    const std::vector<Case> cases = {
        {"vorloButton", Qt::Key_Return, true},     {"vorloButton", Qt::Key_Enter, true},
        {"focusRingButton", Qt::Key_Return, true}, {"toolkitButton", Qt::Key_Return, true},
        {"toolButton", Qt::Key_Enter, true},       {"rowButton", Qt::Key_Return, true},
        {"checkBox", Qt::Key_Return, false},       {"notAButton", Qt::Key_Return, false},
    };
    for (const bool byShortcut : {false, true}) {
        window_->setProperty("byShortcut", byShortcut);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.focused) + (c.key == Qt::Key_Enter ? " Enter" : " Return") +
                         (byShortcut ? ", default by shortcut" : ", default by keys"));
            QQuickItem* item = findItem(window_.get(), QString::fromLatin1(c.focused));
            ASSERT_NE(item, nullptr);
            item->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_EQ(window_->activeFocusItem(), item);
            window_->setProperty("pressed", QString());
            window_->setProperty("defaultActions", 0);
            const Qt::KeyboardModifiers modifiers =
                c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(window_.get(), c.key, modifiers);
            settleEvents();
            EXPECT_EQ(window_->property("pressed").toString(),
                      c.pressesIt ? QString::fromLatin1(c.focused) : QString());
            EXPECT_EQ(window_->property("defaultActions").toInt(), c.pressesIt ? 0 : 1);
            // A check box keeps its state: Space ticks it, Return does not.
            if (QLatin1String(c.focused) == QLatin1String("checkBox")) {
                EXPECT_FALSE(item->property("checked").toBool());
            }
        }
    }
    // Held down, Return presses the button once.
    QQuickItem* button = findItem(window_.get(), QStringLiteral("vorloButton"));
    button->forceActiveFocus(Qt::TabFocusReason);
    window_->setProperty("pressed", QString());
    window_->setProperty("defaultActions", 0);
    QTest::keyPress(window_.get(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                         true);
        QCoreApplication::sendEvent(window_.get(), &repeat);
    }
    QTest::keyRelease(window_.get(), Qt::Key_Return);
    settleEvents();
    EXPECT_EQ(window_->property("pressed").toString(), QStringLiteral("vorloButton"));
    EXPECT_EQ(window_->property("defaultActions").toInt(), 0);
}

}  // namespace
