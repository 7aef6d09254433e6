import QtQuick

// A stroked circle with a checkmark drawn up to `progress` (0…1).
Item {
    id: badge
    property real progress: 0
    property color color: Theme.colors.textPrimary
    implicitWidth: 88
    implicitHeight: 88

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 5
        border.color: Qt.rgba(badge.color.r, badge.color.g, badge.color.b, 0.92)
    }
    AnimatedCompletionCheckmark {
        anchors.fill: parent
        anchors.margins: 22
        progress: badge.progress
        color: badge.color
    }
}
