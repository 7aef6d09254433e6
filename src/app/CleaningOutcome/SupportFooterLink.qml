import QtQuick

// One footer line that ends in the support link (a thank-you once opened).
Text {
    id: line
    objectName: "supportFooterLink"
    property string prefix
    property string linkText
    property bool linkOpened: false
    signal openLink()

    textFormat: Text.StyledText
    text: linkOpened ? qsTr("Thanks, that means a lot.")
                     : prefix + "<a href=\"support\">" + linkText + "</a>"
    font: Theme.fonts.callout
    color: Theme.colors.textTertiary
    linkColor: Theme.colors.textSecondary
    onLinkActivated: line.openLink()
    HoverHandler { cursorShape: line.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
