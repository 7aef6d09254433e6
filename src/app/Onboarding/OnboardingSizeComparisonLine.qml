pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// "That's room for" and one chip per everyday object, "or" between them: on
// one line when it fits, else the prefix above the chips.
Item {
    id: line
    // [{symbol, label}]
    property var items: []
    property string spoken: ""
    readonly property bool inline: prefixMeasure.implicitWidth + 8 + chipsRow.implicitWidth <= width

    implicitHeight: inline ? chipsRow.implicitHeight : prefix.implicitHeight + 8 + chipsRow.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: spoken

    Text {
        id: prefixMeasure
        textFormat: Text.PlainText
        visible: false
        text: prefix.text
        font: prefix.font
    }
    Text {
        id: prefix
        textFormat: Text.PlainText
        objectName: "comparisonPrefix"
        text: qsTr("That's room for")
        font.family: Theme.fonts.sectionTitle.family
        font.pixelSize: Theme.fonts.sectionTitle.pixelSize
        color: Theme.colors.textSecondary
        x: line.inline ? (line.width - implicitWidth - 8 - chipsRow.implicitWidth) / 2 : (line.width - implicitWidth) / 2
        y: line.inline ? (chipsRow.implicitHeight - implicitHeight) / 2 : 0
    }
    Row {
        id: chipsRow
        spacing: 8
        x: line.inline ? prefix.x + prefix.implicitWidth + 8 : (line.width - implicitWidth) / 2
        y: line.inline ? 0 : prefix.implicitHeight + 8
        Repeater {
            model: line.items
            Row {
                id: comparison
                required property var modelData
                required property int index
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    visible: comparison.index > 0
                    text: qsTr("or")
                    font: prefix.font
                    color: Theme.colors.textTertiary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle {
                    objectName: "comparisonChip"
                    width: chip.implicitWidth + 24
                    height: chip.implicitHeight + 12
                    radius: height / 2
                    color: Theme.colors.fillSecondary
                    border.width: 1
                    border.color: Theme.colors.borderStrong
                    Row {
                        id: chip
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolIcon {
                            symbol: comparison.modelData.symbol
                            size: Theme.fonts.sectionTitle.pixelSize
                            color: Theme.colors.textSecondary
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: comparison.modelData.label
                            maximumLineCount: 1
                            font.family: Theme.fonts.sectionTitle.family
                            font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                            font.weight: Font.Medium
                            color: Theme.colors.textSecondary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
