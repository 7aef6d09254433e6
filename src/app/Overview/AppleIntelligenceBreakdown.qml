pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The "Models on disk" table: a line per model set, then the total.
Column {
    id: breakdown
    // [{label, value, emphasized}]
    property var lines: []
    spacing: 8

    Text {
        textFormat: Text.PlainText
        text: qsTr("Models on disk")
        font: Theme.fonts.headline
        color: Theme.colors.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        width: parent.width
        height: table.implicitHeight
        radius: 8
        color: Theme.colors.fillSecondary
        Column {
            id: table
            width: parent.width
            Repeater {
                model: breakdown.lines
                delegate: Column {
                    id: line
                    required property var modelData
                    required property int index
                    width: table.width
                    Rectangle {
                        visible: line.index > 0
                        x: 16
                        width: parent.width - 16
                        height: 1
                        color: Theme.colors.borderSubtle
                    }
                    Item {
                        width: parent.width
                        height: label.implicitHeight + 16
                        Accessible.role: Accessible.StaticText
                        Accessible.name: line.modelData.label + ": " + line.modelData.value
                        Text {
                            id: label
                            textFormat: Text.PlainText
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.modelData.label
                            font: Theme.fonts.callout
                            color: Theme.colors.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "breakdownValue" + line.index
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.modelData.value
                            readonly property font numbers: Theme.numbersFont("callout")
                            font: Qt.font({ family: numbers.family, pixelSize: numbers.pixelSize,
                                            weight: line.modelData.emphasized ? Font.DemiBold : Font.Normal })
                            color: line.modelData.emphasized ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        }
                    }
                }
            }
        }
    }
}
