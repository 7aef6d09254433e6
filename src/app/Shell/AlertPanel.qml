import QtQuick
import QtQuick.Controls

// The first pending alert of the store: a title, its message and buttons.
Item {
    id: panel
    readonly property var alert: WindowModel.alerts.length > 0 ? WindowModel.alerts[0] : null
    visible: alert !== null

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        objectName: panel.alert ? "alert_" + panel.alert.kind : "alert"
        anchors.centerIn: parent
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
                objectName: "alertTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: panel.alert ? panel.alert.title : ""
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                objectName: "alertMessage"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.WordWrap
                text: panel.alert ? panel.alert.message : ""
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Repeater {
                    model: panel.alert ? panel.alert.buttons : []
                    delegate: Button {
                        required property var modelData
                        required property int index
                        objectName: "alertButton_" + index
                        text: modelData.label
                        palette.buttonText: modelData.role === "destructive"
                                            ? Theme.colors.actionDestructive
                                            : Theme.colors.textPrimary
                        onClicked: WindowModel.respondToAlert(panel.alert.kind, index)
                    }
                }
            }
        }
    }
}
