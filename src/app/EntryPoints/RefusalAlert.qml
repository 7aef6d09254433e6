import QtQuick
import Glimbrook

// Why a request from outside cannot go on ("OK"), or the offer to add the
// folder that holds the app ("Add Folder", "Cancel"). Escape answers with the
// last button.
Item {
    id: alert
    visible: OutsideRequests.asking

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
        Accessible.name: OutsideRequests.title
        Accessible.description: OutsideRequests.detail
        Keys.onEscapePressed: OutsideRequests.respond(-1)
        Keys.onTabPressed: alert.moveFocus(1)
        Keys.onBacktabPressed: alert.moveFocus(-1)

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            Text {
                objectName: "refusalTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: OutsideRequests.title
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                objectName: "refusalDetail"
                width: parent.width
                wrapMode: Text.WordWrap
                text: OutsideRequests.detail
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Repeater {
                    id: buttons
                    model: OutsideRequests.buttons
                    delegate: VorloButton {
                        required property string modelData
                        required property int index
                        objectName: "refusalButton_" + index
                        text: modelData
                        role: index === 0 ? "primary" : "secondary"
                        onClicked: OutsideRequests.respond(index)
                        Keys.onReturnPressed: OutsideRequests.respond(index)
                        Keys.onEnterPressed: OutsideRequests.respond(index)
                        Keys.onEscapePressed: OutsideRequests.respond(-1)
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
        if (OutsideRequests.asking) {
            (buttons.count > 0 ? buttons.itemAt(0) : card).forceActiveFocus(Qt.TabFocusReason)
        }
    }
    Connections {
        target: OutsideRequests
        function onChanged() { Qt.callLater(alert.focusFirst) }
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
