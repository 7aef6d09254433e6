import QtQuick
import QtQuick.Controls
import Glimbrook

// The measuring overlay: a frosted sheet over the map with a capsule saying
// what the walk is doing, its width following its text up to 360 points.
Item {
    id: glass
    required property EverythingElseViewModel viewModel
    objectName: "everythingElseGlass"
    property bool reduceMotion: false
    readonly property var figures: glass.viewModel.glass
    property real textWidth: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: figures.title + (figures.subtitle !== "" ? ", " + figures.subtitle : "")

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.colors.surfaceBase.r, Theme.colors.surfaceBase.g, Theme.colors.surfaceBase.b, 0.72)
    }
    Rectangle {
        id: capsule
        anchors.centerIn: parent
        height: content.implicitHeight + 24
        width: 12 + 24 + 12 + glass.textWidth + 24
        radius: height / 2
        color: Theme.colors.surfaceRaised
        border.width: 0.5
        border.color: Theme.colors.borderStrong
        Behavior on width { enabled: !glass.reduceMotion; SpringAnimation { spring: 3; damping: 0.9 } }
        Row {
            id: content
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                EverythingElseRing {
                    viewModel: glass.viewModel
                    objectName: "everythingElseRing"
                    visible: glass.figures.showsRing
                    anchors.fill: parent
                    fraction: glass.figures.fraction
                    reduceMotion: glass.reduceMotion
                }
                BusyIndicator {
                    visible: !glass.figures.showsRing
                    anchors.fill: parent
                    running: visible
                }
            }
            Item {
                width: glass.textWidth
                height: texts.implicitHeight
                clip: true
                anchors.verticalCenter: parent.verticalCenter
                Column {
                    id: texts
                    spacing: 2
                    onImplicitWidthChanged: if (implicitWidth > 0) glass.textWidth = Math.min(implicitWidth, 360)
                    Component.onCompleted: if (implicitWidth > 0) glass.textWidth = Math.min(implicitWidth, 360)
                    // Both lines roll to their new words as the walk moves on
                    // (ease-in-out, 0.45 s).
                    NumericRollText {
                        objectName: "glassTitle"
                        text: glass.figures.title
                        font: Theme.fonts.headline
                        color: Theme.colors.textPrimary
                        reduceMotion: glass.reduceMotion
                        duration: 450
                        easingType: Easing.InOutQuad
                    }
                    NumericRollText {
                        objectName: "glassSubtitle"
                        visible: text !== ""
                        text: glass.figures.subtitle
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                        reduceMotion: glass.reduceMotion
                        duration: 450
                        easingType: Easing.InOutQuad
                    }
                }
            }
        }
    }
}
