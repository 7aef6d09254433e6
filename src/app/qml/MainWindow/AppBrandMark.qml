import QtQuick
import "../Shell"

// The app's mark and name at the top of the sidebar.
Row {
    id: mark
    property real iconSize: 30
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: brandName.text

    Rectangle {
        width: mark.iconSize
        height: mark.iconSize
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Theme.gradients.activityGradient[1] }
            GradientStop { position: 1.0; color: Theme.gradients.activityGradient[2] }
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: "sparkles"
            size: mark.iconSize * 0.6
            color: "white"
        }
    }
    Text {
        id: brandName
        objectName: "brandName"
        anchors.verticalCenter: parent.verticalCenter
        text: "Glimbrook Vavez"
        font: Theme.fonts.sectionTitle
        color: Theme.colors.textPrimary
    }
}
