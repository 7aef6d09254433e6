pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The 28-point tile at the start of an Overview row: a symbol on the tint,
// or, with no symbol, a dashed outline in the tint.
Item {
    id: tile
    property string symbol: ""
    property color color: "gray"
    implicitWidth: 28
    implicitHeight: 28
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        visible: tile.symbol !== ""
        radius: 7.28
        color: tile.color
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.22) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.12) }
            }
        }
        // The symbol, made only when the tile has one.
        Repeater {
            model: tile.symbol !== "" ? 1 : 0
            delegate: SymbolIcon {
                anchors.centerIn: parent
                symbol: tile.symbol
                size: 15
                color: "white"
            }
        }
    }
    Canvas {
        anchors.fill: parent
        visible: tile.symbol === ""
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = tile.color
            ctx.lineWidth = 1.5
            ctx.setLineDash([2, 1.67])
            ctx.beginPath()
            ctx.roundedRect(0.75, 0.75, width - 1.5, height - 1.5, 6.5, 6.5)
            ctx.stroke()
        }
    }
}
