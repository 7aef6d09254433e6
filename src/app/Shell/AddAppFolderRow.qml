import QtQuick
import QtQuick.Controls
import Glimbrook

// The last row of the app folders: "Add folder…", tinted while hovered.
AbstractButton {
    id: row
    objectName: "addAppFolder"
    hoverEnabled: true
    activeFocusOnTab: true
    text: "Add folder…"
    Accessible.name: text
    implicitHeight: 36
    leftInset: -4
    rightInset: -4
    background: Rectangle {
        radius: 6
        color: row.hovered ? Theme.colors.fillSecondaryHover : "transparent"
    }
    contentItem: Row {
        spacing: 12
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "folder.badge.plus"
            size: 15
            color: Theme.colors.textPrimary
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            font: Theme.fonts.body
            color: Theme.colors.textPrimary
        }
    }
    FocusRing { shown: row.activeFocus; parentRadius: 6 }
}
