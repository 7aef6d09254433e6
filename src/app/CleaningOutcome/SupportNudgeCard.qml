import QtQuick
import Glimbrook

// A one-line card that celebrates the lifetime total cleaned, with the
// support link (a thank-you once it was opened).
Rectangle {
    id: nudge
    objectName: "supportNudgeCard"
    property string text
    property string callToAction
    property bool linkOpened: false
    signal openLink()

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.colors.surfaceCard
    border.width: 0.5
    border.color: Theme.colors.borderSubtle

    Row {
        id: row
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "rosette"
            size: 13
            color: Theme.colors.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: nudge.text
            font: Theme.numbersFont("rowTitle")
            color: Theme.colors.textPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "·"
            font: Theme.fonts.rowTitle
            color: Theme.colors.textTertiary
        }
        Text {
            visible: nudge.linkOpened
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 6
            text: qsTr("Thanks, that means a lot.")
            font: Theme.fonts.rowTitle
            color: Theme.colors.textSecondary
        }
        VorloButton {
            visible: !nudge.linkOpened
            anchors.verticalCenter: parent.verticalCenter
            size: "small"
            symbol: "cup.and.saucer"
            text: nudge.callToAction
            onClicked: nudge.openLink()
        }
    }
}
