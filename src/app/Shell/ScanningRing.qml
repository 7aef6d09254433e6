import QtQuick
import Glimbrook

// A ring with a sweeping arc around a symbol, turning once every 1.1 s.
Item {
    id: ring
    property string symbol: "magnifyingglass"
    property bool compact: false
    property real angle: WindowControls.ringAngle(Date.now() / 1000)

    implicitWidth: 60
    implicitHeight: 60

    Timer {
        interval: 16
        repeat: true
        running: ring.visible && !WindowControls.reduceMotion
        onTriggered: ring.angle = WindowControls.ringAngle(Date.now() / 1000)
    }

    Canvas {
        id: canvas
        objectName: "scanningRingArc"
        anchors.fill: parent
        anchors.margins: 1.25
        property real angle: ring.angle
        property color track: Theme.colors.borderStrong
        property var stops: Theme.gradients.activityGradient
        onAngleChanged: requestPaint()
        onTrackChanged: requestPaint()
        onStopsChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(width, height) / 2 - 1.25
            if (r <= 0)
                return
            const cx = width / 2
            const cy = height / 2
            ctx.lineWidth = 2.5
            ctx.strokeStyle = track
            ctx.beginPath()
            ctx.arc(cx, cy, r, 0, 2 * Math.PI)
            ctx.stroke()
            const gradient = ctx.createLinearGradient(0, 0, width, 0)
            for (let i = 0; i < stops.length; ++i)
                gradient.addColorStop(i / (stops.length - 1), stops[i])
            ctx.strokeStyle = gradient
            ctx.lineCap = "round"
            const start = angle * Math.PI / 180
            ctx.beginPath()
            ctx.arc(cx, cy, r, start, start + 0.28 * 2 * Math.PI)
            ctx.stroke()
        }
    }

    SymbolIcon {
        anchors.centerIn: parent
        symbol: ring.symbol
        size: Math.max(6, Math.min(ring.width, ring.height) - 2 * (ring.compact ? 4 : 16))
        color: Theme.gradients.activityGradient[2]
    }
}
