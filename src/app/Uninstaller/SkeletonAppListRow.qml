import QtQuick
import Glimbrook

// A grey stand-in with the outline of an app row, shimmering while shown.
Rectangle {
    id: skeleton
    property bool reduceMotion: false
    height: 60
    radius: 14
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderSubtle
    Accessible.ignored: true

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Rectangle {
            width: 14
            height: 14
            radius: 4
            anchors.verticalCenter: parent.verticalCenter
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(Theme.colors.textSecondary.r, Theme.colors.textSecondary.g, Theme.colors.textSecondary.b, 0.15)
        }
        Rectangle {
            width: 36
            height: 36
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(Theme.colors.textSecondary.r, Theme.colors.textSecondary.g, Theme.colors.textSecondary.b, 0.15)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            SkeletonBar { width: 120; height: 12; reduceMotion: skeleton.reduceMotion }
            SkeletonBar { width: 180; height: 9; reduceMotion: skeleton.reduceMotion }
        }
    }
    SkeletonBar {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 54
        height: 10
        reduceMotion: skeleton.reduceMotion
    }
}
