import QtQuick
import QtQuick.Controls
import Glimbrook

// One action row of the menu-bar panel: its title on a rounded highlight while
// hovered; dimmed and inert when it may not be chosen.
Button {
    id: row
    property color titleColor: Theme.colors.textPrimary
    property int titleWeight: Font.Normal
    property bool hovering: hovered && enabled

    width: parent ? parent.width : implicitWidth
    leftPadding: 18
    rightPadding: 18
    topPadding: 6
    bottomPadding: 6
    implicitHeight: Math.max(24, contentItem.implicitHeight + topPadding + bottomPadding)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.MenuItem
    Accessible.name: text

    contentItem: Text {
        textFormat: Text.PlainText
        text: row.text
        font.family: Theme.fonts.body.family
        font.pixelSize: Theme.fonts.body.pixelSize
        font.weight: row.titleWeight
        color: !row.enabled ? Theme.colors.textSecondary : (row.hovering ? "white" : row.titleColor)
        opacity: row.enabled ? 1 : 0.35
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        x: 6
        width: row.width - 12
        height: row.height
        radius: 8
        color: row.hovering ? Theme.colors.actionPrimary : "transparent"
        FocusRing {
            shown: row.visualFocus
            parentRadius: 8
        }
    }
}
