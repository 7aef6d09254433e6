pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The first pending alert of the store: a title, its message and buttons.
// It opens with the focus on the button Escape stands for, its cancel button
// (or its only button), so Return answers as Escape does and a screen reader
// hears the alert's text with that button; Tab moves between the buttons.
Item {
    id: panel
    required property MainWindowViewModel windowModel
    readonly property bool pending: panel.windowModel.alerts.length > 0
    // What the panel shows when no alert is pending: no title, no buttons.
    property alertValue noAlert
    readonly property alertValue alert: pending ? panel.windowModel.alerts[0] : noAlert
    visible: pending

    // The button Escape stands for; -1: none.
    function cancelIndex() {
        const buttons = panel.alert.buttons
        for (let i = 0; i < buttons.length; ++i) {
            if (buttons[i].role === "cancel") {
                return i
            }
        }
        return buttons.length === 1 ? 0 : -1
    }
    // The control the keyboard was on before the alert, given the focus back
    // once it is answered.
    property Item focusBefore: null
    onVisibleChanged: {
        if (visible) {
            focusBefore = Window.activeFocusItem
            card.forceActiveFocus()
            // Once the alert's buttons are made.
            buttonsMade.restart()
        } else if (focusBefore && focusBefore.visible) {
            focusBefore.forceActiveFocus(Qt.OtherFocusReason)
            focusBefore = null
        }
    }

    Timer {
        id: buttonsMade
        interval: 0
        onTriggered: panel.focusCancelButton()
    }
    function focusCancelButton() {
        const index = panel.cancelIndex()
        const button = panel.visible && index >= 0 ? buttons.itemAt(index) : null
        if (button && card.activeFocus)
            button.forceActiveFocus(Qt.TabFocusReason)
    }

    // Tab and Shift+Tab go round the alert's buttons and never leave it.
    function moveFocus(step) {
        const count = buttons.count
        if (count === 0) {
            return
        }
        let current = -1
        for (let i = 0; i < count; ++i) {
            if (buttons.itemAt(i).activeFocus) {
                current = i
            }
        }
        const next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count
        buttons.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        // Takes the clicks and the hover of what the alert covers.
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }
    Rectangle {
        id: card
        objectName: panel.pending ? "alert_" + panel.alert.kind : "alert"
        anchors.centerIn: parent
        focus: panel.visible
        Accessible.role: Accessible.AlertMessage
        Accessible.name: panel.alert.title
        Accessible.description: panel.alert.message
        Keys.onTabPressed: panel.moveFocus(1)
        Keys.onBacktabPressed: panel.moveFocus(-1)
        Keys.onEscapePressed: {
            const index = panel.cancelIndex()
            if (index >= 0) {
                panel.windowModel.respondToAlert(panel.alert.kind, index)
            }
        }
        width: 360
        height: column.implicitHeight + 40
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            Text {
                textFormat: Text.PlainText
                objectName: "alertTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: panel.alert.title
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "alertMessage"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.WordWrap
                text: panel.alert.message
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Repeater {
                    id: buttons
                    model: panel.alert.buttons
                    delegate: VorloButton {
                        required property alertButtonValue modelData
                        required property int index
                        objectName: "alertButton_" + index
                        text: modelData.label
                        role: modelData.role === "destructive" ? "destructive" : "secondary"
                        onClicked: panel.windowModel.respondToAlert(panel.alert.kind, index)
                    }
                }
            }
        }
    }
}
