import QtQuick
import Glimbrook

// One footer line that ends in the support link; once it is opened a
// thank-you fades in where the line was (`openedProgress` 0 … 1).
Item {
    id: line
    objectName: "supportFooterLink"
    property string prefix
    property string linkText
    property real openedProgress: 0
    signal openLink()

    implicitWidth: link.implicitWidth * (1 - openedProgress) + thanks.implicitWidth * openedProgress
    implicitHeight: Math.max(link.implicitHeight, thanks.implicitHeight) + 4

    Text {
        id: link
        objectName: "supportFooterLine"
        y: 4
        anchors.horizontalCenter: parent.horizontalCenter
        visible: opacity > 0
        opacity: 1 - line.openedProgress
        textFormat: Text.StyledText
        text: line.prefix + "<a href=\"support\">" + line.linkText + "</a>"
        font: Theme.fonts.callout
        color: Theme.colors.textTertiary
        linkColor: Theme.colors.textSecondary
        onLinkActivated: line.openLink()
        HoverHandler { cursorShape: link.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
    }
    Text {
        id: thanks
        textFormat: Text.PlainText
        objectName: "supportThanks"
        y: 4
        anchors.horizontalCenter: parent.horizontalCenter
        visible: opacity > 0
        opacity: line.openedProgress
        text: qsTr("Thanks, that means a lot.")
        font: Theme.fonts.callout
        color: Theme.colors.textTertiary
    }
}
