import QtQuick
import Glimbrook

// Stands in for a project card while the project search runs: a bar at the
// place of each piece of a card.
Rectangle {
    id: card
    property real titleWidth: 140
    property bool reduceMotion: false

    implicitHeight: 52
    radius: 14
    color: Theme.colors.fillSecondary
    Accessible.ignored: true

    Row {
        x: 8
        width: card.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Item {
            width: 24
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.centerIn: parent
                width: 14
                height: 14
                radius: 4
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(Theme.colors.textSecondary.r, Theme.colors.textSecondary.g,
                                      Theme.colors.textSecondary.b, 0.15)
            }
        }
        Rectangle {
            width: 16
            height: 16
            radius: 4
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(Theme.colors.textSecondary.r, Theme.colors.textSecondary.g,
                           Theme.colors.textSecondary.b, 0.15)
        }
        Column {
            width: card.width - 16 - 24 - 16 - 52 - 12 - 8 - 12 * 4
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            SkeletonBar { width: card.titleWidth; height: 10; reduceMotion: card.reduceMotion }
            SkeletonBar { width: card.titleWidth * 0.6; height: 8; reduceMotion: card.reduceMotion }
        }
        SkeletonBar {
            width: 52
            height: 10
            anchors.verticalCenter: parent.verticalCenter
            reduceMotion: card.reduceMotion
        }
        SkeletonBar {
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            reduceMotion: card.reduceMotion
        }
    }
}
