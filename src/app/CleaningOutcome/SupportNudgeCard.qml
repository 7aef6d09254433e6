import QtQuick
import Glimbrook

// A one-line card that celebrates the lifetime total cleaned, with the
// support link; once it is opened a thank-you fades in where the link was
// (`openedProgress` 0 … 1).
Rectangle {
    id: nudge
    objectName: "supportNudgeCard"
    property string text
    property string callToAction
    property real openedProgress: 0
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
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: nudge.text
            font: Theme.numbersFont("rowTitle")
            color: Theme.colors.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "·"
            font: Theme.fonts.rowTitle
            color: Theme.colors.textTertiary
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: link.implicitWidth * (1 - nudge.openedProgress)
                           + thanks.implicitWidth * nudge.openedProgress
            implicitHeight: Math.max(link.implicitHeight, thanks.implicitHeight)
            Text {
                id: thanks
                textFormat: Text.PlainText
                objectName: "supportThanks"
                anchors.verticalCenter: parent.verticalCenter
                visible: opacity > 0
                opacity: nudge.openedProgress
                rightPadding: 6
                text: qsTr("Thanks, that means a lot.")
                font: Theme.fonts.rowTitle
                color: Theme.colors.textSecondary
            }
            // The button fades as a whole: it keeps its own fade for its
            // enabled state.
            Item {
                id: link
                objectName: "supportOpenLink"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: button.implicitWidth
                implicitHeight: button.implicitHeight
                visible: opacity > 0
                opacity: 1 - nudge.openedProgress
                VorloButton {
                    id: button
                    objectName: "supportOpenLinkButton"
                    size: "small"
                    symbol: "cup.and.saucer"
                    text: nudge.callToAction
                    onClicked: nudge.openLink()
                }
            }
        }
    }
}
