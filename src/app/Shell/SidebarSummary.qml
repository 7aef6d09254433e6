import QtQuick
import QtQuick.Controls
import Glimbrook

// The block at the foot of the sidebar: the Trash card.
Item {
    id: summary
    required property MainWindowViewModel windowModel
    implicitHeight: card.height + 12

    Rectangle {
        id: card
        objectName: "trashCard"
        x: 12
        width: parent.width - 24
        height: sentence.implicitHeight + 24
        radius: 14
        color: Theme.colors.fillSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: summary.windowModel.trash.accessibilityLabel

        readonly property font cardFont: Qt.font({
            family: Theme.fonts.callout.family,
            pixelSize: Theme.fonts.callout.pixelSize,
            weight: Font.Medium
        })

        Row {
            id: sentence
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                size: 14
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                Item {
                    visible: summary.windowModel.trash.kind === "measuring"
                    width: 20
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    BusyIndicator {
                        objectName: "trashMeasuring"
                        visible: !summary.windowModel.reduceMotion
                        x: -5
                        y: -5
                        width: 26
                        height: 26
                        scale: 0.62
                        running: parent.visible
                    }
                    SymbolIcon {
                        visible: summary.windowModel.reduceMotion
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "clock"
                        size: 11
                        color: Theme.colors.textSecondary
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "trashSize"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: summary.windowModel.trash.kind === "bytes"
                    text: summary.windowModel.trash.sizeText
                    font: Qt.font({
                        family: Theme.numbersFont("callout").family,
                        pixelSize: Theme.numbersFont("callout").pixelSize,
                        weight: Font.DemiBold
                    })
                    color: Theme.colors.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "trashText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: summary.windowModel.trash.text
                    font: card.cardFont
                    color: Theme.colors.textSecondary
                }
            }
        }
    }
}
