import QtQuick
import Glimbrook

// The first step: the app's mark and its name.
Item {
    id: step
    objectName: "welcomeStep"

    Column {
        anchors.centerIn: parent
        width: Math.min(520, parent.width)
        spacing: 32

        Item {
            width: 148
            height: 148
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.ignored: true
            // The shadow: black at 15 %, offset left and down.
            Rectangle {
                x: -8
                y: 8
                width: 148
                height: 148
                radius: 34
                color: "black"
                opacity: 0.15
            }
            Rectangle {
                anchors.fill: parent
                radius: 34
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Theme.gradients.activityGradient[1] }
                    GradientStop { position: 1.0; color: Theme.gradients.activityGradient[2] }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "sparkles"
                    size: 84
                    color: "white"
                }
            }
        }

        Column {
            width: parent.width
            spacing: -4
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Welcome to Glimbrook")
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Welcome to")
                font.family: Theme.fonts.sectionTitle.family
                font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                font.weight: Font.Medium
                color: Theme.colors.textPrimary
                opacity: 0.8
            }
            Text {
                textFormat: Text.PlainText
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Glimbrook Vavez")
                font.family: Theme.fonts.display.family
                font.pixelSize: Theme.fonts.display.pixelSize
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }
    }
}
