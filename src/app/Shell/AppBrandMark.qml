import QtQuick
import Glimbrook

// The app's mark and name at the top of the sidebar.
Row {
    id: mark
    property real iconSize: 30
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: brandName.text

    AppIconTile {
        size: mark.iconSize
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: brandName
        textFormat: Text.PlainText
        objectName: "brandName"
        anchors.verticalCenter: parent.verticalCenter
        text: "Glimbrook Vavez"
        font: Theme.fonts.sectionTitle
        color: Theme.colors.textPrimary
    }
}
