pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// Why a request from outside cannot go on ("OK"), or the offer to add the
// folder that holds the app ("Add Folder", "Cancel"). Escape answers with the
// last button.
Item {
    id: alert
    required property OutsideRequestAlerts viewModel
    visible: alert.viewModel.asking

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        id: card
        objectName: "refusalAlert"
        anchors.centerIn: parent
        width: 380
        height: column.implicitHeight + 40
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        focus: alert.visible
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.viewModel.title
        Accessible.description: alert.viewModel.detail
        Keys.onEscapePressed: alert.viewModel.respond(-1)
        Keys.onTabPressed: alert.moveFocus(1)
        Keys.onBacktabPressed: alert.moveFocus(-1)

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            Text {
                textFormat: Text.PlainText
                objectName: "refusalTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: alert.viewModel.title
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "refusalDetail"
                width: parent.width
                wrapMode: Text.WordWrap
                text: alert.viewModel.detail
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
                        objectName: "refusalButton_" + index
                        text: modelData
                        role: index === 0 ? "primary" : "secondary"
                        onClicked: alert.viewModel.respond(index)
                        Keys.onEscapePressed: alert.viewModel.respond(-1)
                        Keys.onTabPressed: alert.moveFocus(1)
                        Keys.onBacktabPressed: alert.moveFocus(-1)
                    }
                }
            }
        }
    }
    // The first button takes the keyboard once the alert's buttons exist,
    // and again for each next alert.
    function focusFirst() {
        if (alert.viewModel.asking) {
            (buttons.count > 0 ? buttons.itemAt(0) : card).forceActiveFocus(Qt.TabFocusReason)
        }
    }
    // After the change has reached the buttons: the next turn of the event
    // loop, once however many changes came in this one.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: alert.focusFirst()
    }
    Connections {
        target: alert.viewModel
        function onChanged() { focusLater.restart() }
    }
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
}
