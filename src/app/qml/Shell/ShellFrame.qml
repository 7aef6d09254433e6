import QtQuick

// The window's frame: the sidebar column with the app's name and the body the
// selected screen fills.
Item {
    id: frame

    Rectangle {
        id: sidebar
        objectName: "sidebar"
        width: 232
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: Theme.gradients.sidebarGradient[0] }
            GradientStop { position: 0.5; color: Theme.gradients.sidebarGradient[1] }
            GradientStop { position: 1.0; color: Theme.gradients.sidebarGradient[2] }
        }

        Row {
            x: 18
            y: 18
            spacing: 10
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sparkles"
                size: 22
                color: Theme.colors.actionPrimary
            }
            Text {
                objectName: "brandName"
                anchors.verticalCenter: parent.verticalCenter
                text: "Glimbrook"
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
        }

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.colors.borderSubtle
        }
    }

    Item {
        id: body
        objectName: "body"
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
