pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Glimbrook

// The radar dial of a running scan: a dark red disc with three faint rings, a
// sweep that turns once every 2.8 s while scanning (resting at -32° when not,
// or with Reduce Motion), tiles on a circle (app icons first, then symbols), a
// centre dot and a rim. Square, centred in the space it is given; decorative.
Item {
    id: radar
    property bool isScanning: false
    property var symbols: []
    property var appPaths: []
    property bool reduceMotion: WindowControls.reduceMotion
    property color sweepColor: "#ff8a9b"

    readonly property real side: Radar.side(width, height)
    readonly property bool sweeping: Radar.sweeps(isScanning, reduceMotion)
    property var icons: []
    property real angle: Radar.sweepAngle(Date.now() / 1000, isScanning, reduceMotion)

    Accessible.ignored: true
    implicitWidth: 156
    implicitHeight: 156

    onAppPathsChanged: icons = Radar.appIcons(appPaths)
    Component.onCompleted: icons = Radar.appIcons(appPaths)
    onSweepingChanged: angle = Radar.sweepAngle(Date.now() / 1000, isScanning, reduceMotion)

    // Redraws every frame only while the sweep turns.
    Timer {
        interval: 16
        repeat: true
        running: radar.visible && radar.sweeping
        onTriggered: radar.angle = Radar.sweepAngle(Date.now() / 1000, radar.isScanning,
                                                    radar.reduceMotion)
    }

    Item {
        id: dial
        objectName: "radarDial"
        width: radar.side
        height: radar.side
        anchors.centerIn: parent

        Rectangle {
            objectName: "radarDisc"
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0.28, 0.025, 0.075, 1)
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: dial.width / 2; centerY: dial.height / 2
                        centerRadius: dial.width / 2
                        focalX: centerX; focalY: centerY
                        GradientStop { position: 0; color: Qt.rgba(0.68, 0.12, 0.21, 1) }
                        GradientStop { position: 1; color: Qt.rgba(0.28, 0.025, 0.075, 1) }
                    }
                    PathAngleArc {
                        centerX: dial.width / 2; centerY: dial.height / 2
                        radiusX: dial.width / 2; radiusY: dial.height / 2
                        startAngle: 0; sweepAngle: 360
                    }
                }
            }
        }

        Repeater {
            model: Radar.ringDiameters
            Rectangle {
                required property real modelData
                anchors.centerIn: parent
                width: dial.width * modelData
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.2)
            }
        }

        // The sweep: a conical gradient clipped to the disc; Qt's angles run
        // counter-clockwise from three o'clock, the sweep's clockwise.
        Shape {
            objectName: "radarSweep"
            anchors.fill: parent
            property real angle: radar.angle
            rotation: angle
            ShapePath {
                strokeWidth: -1
                fillGradient: ConicalGradient {
                    centerX: dial.width / 2; centerY: dial.height / 2
                    angle: 0
                    GradientStop { position: 0.0; color: Qt.rgba(radar.sweepColor.r, radar.sweepColor.g, radar.sweepColor.b, 1) }
                    GradientStop { position: 0.005; color: Qt.rgba(radar.sweepColor.r, radar.sweepColor.g, radar.sweepColor.b, 0.68) }
                    GradientStop { position: 0.18; color: Qt.rgba(radar.sweepColor.r, radar.sweepColor.g, radar.sweepColor.b, 0.08) }
                    GradientStop { position: 0.28; color: "transparent" }
                    GradientStop { position: 1.0; color: "transparent" }
                }
                PathAngleArc {
                    centerX: dial.width / 2; centerY: dial.height / 2
                    radiusX: dial.width / 2; radiusY: dial.height / 2
                    startAngle: 0; sweepAngle: 360
                }
            }
        }

        Repeater {
            model: Radar.tiles(radar.side, radar.symbols, radar.icons)
            Rectangle {
                id: tile
                required property var modelData
                required property int index
                objectName: "radarTile_" + index
                x: dial.width / 2 + modelData.x - width / 2
                y: dial.height / 2 + modelData.y - height / 2
                width: modelData.side
                height: modelData.side
                radius: Radar.tileCornerRadius
                color: Qt.rgba(0, 0, 0, 0.34)
                Image {
                    anchors.fill: parent
                    visible: tile.modelData.icon !== ""
                    source: tile.modelData.icon
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: tile.modelData.icon === ""
                    symbol: tile.modelData.symbol
                    size: tile.modelData.symbolSize
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: Radar.centreDotDiameter
            height: width
            radius: width / 2
            color: radar.sweepColor
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.3)
        }
    }
}
