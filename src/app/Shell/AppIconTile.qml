import QtQuick

// The app's icon: a rounded tile in the activity gradient with the sparkles
// symbol.
Rectangle {
    id: tile
    property real size: 30

    width: size
    height: size
    radius: size * 4 / 30
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: Theme.gradients.activityGradient[1] }
        GradientStop { position: 1.0; color: Theme.gradients.activityGradient[2] }
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: "sparkles"
        size: tile.size * 0.6
        color: "white"
    }
}
