import QtQuick
import QtQuick.Shapes
import Glimbrook

// The walk's progress ring: a track, an arc that eases towards the
// measured progress (at most 30 redraws a second), and a tick when done.
Item {
    id: ring
    required property EverythingElseViewModel viewModel
    property real fraction: 0
    property bool reduceMotion: false
    property real shown: reduceMotion ? fraction : 0
    readonly property bool done: fraction >= 1
    implicitWidth: 24
    implicitHeight: 24
    Accessible.ignored: true
    Component.onCompleted: ring.viewModel.ringAppeared()

    Timer {
        interval: 33
        repeat: true
        running: !ring.reduceMotion && ring.visible
        onTriggered: ring.shown = ring.viewModel.ringValue()
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.14)
            strokeWidth: 3
            fillColor: "transparent"
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 10.5; radiusY: 10.5; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: Theme.colors.textPrimary
            strokeWidth: 3
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 10.5; radiusY: 10.5; startAngle: -90
                sweepAngle: 360 * Math.max(0, Math.min(1, ring.shown)) }
        }
        ShapePath {
            strokeColor: ring.done ? Theme.colors.textPrimary : "transparent"
            strokeWidth: 3
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 7.5; startY: 12.5
            PathLine { x: 10.5; y: 15.5 }
            PathLine { x: 16.5; y: 9 }
        }
    }
}
