pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The question before quitting during a clean: "Quit Anyway" or "Keep
// Cleaning"; Escape keeps cleaning.
Item {
    id: alert
    required property QuitGuardViewModel viewModel
    visible: alert.viewModel.asking

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        objectName: "quitGuardAlert"
        anchors.centerIn: parent
        width: 360
        height: column.implicitHeight + 40
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        focus: alert.visible
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.viewModel.messageText
        Accessible.description: alert.viewModel.informativeText
        Keys.onEscapePressed: alert.viewModel.respond(1)

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: alert.viewModel.messageText
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: alert.viewModel.informativeText
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Repeater {
                    id: buttons
                    model: alert.viewModel.buttons
                    delegate: VorloButton {
                        required property string modelData
                        required property int index
                        objectName: "quitGuardButton_" + index
                        text: modelData
                        role: index === 0 ? "destructive" : "secondary"
                        onClicked: alert.viewModel.respond(index)
                    }
                }
            }
        }
    }
    onVisibleChanged: if (visible) forceActiveFocus()

    // Tab and Shift+Tab go round the alert's buttons and never leave it.
    function moveFocus(step) {
        const count = buttons.count
        let current = -1
        for (let i = 0; i < count; ++i) {
            if (buttons.itemAt(i).activeFocus) {
                current = i
            }
        }
        const next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count
        buttons.itemAt(next).forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onTabPressed: moveFocus(1)
    Keys.onBacktabPressed: moveFocus(-1)
    // Pressed while the alert has focus, Escape keeps cleaning; so does
    // Escape from one of its buttons.
    Keys.onEscapePressed: alert.viewModel.respond(1)
}
