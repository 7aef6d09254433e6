import QtQuick
import Glimbrook

// A 4 pt capsule track with a tinted fill of `fraction` (kept between 0 and 1).
Item {
    id: bar
    property real fraction: 0
    property color tint: Theme.colors.actionPrimary
    implicitHeight: 4
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Cleaning progress")

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.colors.fillSecondaryPressed
    }
    Rectangle {
        objectName: "menuStorageBarFill"
        height: parent.height
        radius: height / 2
        width: parent.width * Math.max(0, Math.min(1, bar.fraction))
        color: bar.tint
    }
}
