import QtQuick
import Glimbrook

// The Protection tab's decorative background: the page colour, a soft pink
// wash in light appearance, and a small insect walking slowly about (standing
// still with Reduce Motion) in the free room below `floor`, where it crosses
// no text; without such room it stays away. Ignores clicks; hidden from
// accessibility.
Item {
    id: background
    property bool reduceMotion: false
    property real seconds: 0
    // Where the page's content ends, in this item's coordinates.
    property real floor: 0
    // How far the insect reaches from its centre, legs included.
    readonly property real reachX: 40
    readonly property real reachY: 28
    readonly property bool insectShown: height - floor >= 2 * reachY + 8

    onFloorChanged: insect.requestPaint()

    // The insect's centre at `t` seconds: it wanders across the right of the
    // free room, never nearer its edges than its reach.
    function insectAt(t) {
        const top = floor + reachY
        const bottom = height - reachY
        const middle = (top + bottom) / 2
        const swing = Math.max(0, (bottom - top) / 2)
        if (reduceMotion) {
            return Qt.point(0.68 * width, middle)
        }
        return Qt.point(width * (0.68 + 0.18 * Math.sin(0.25 * t)), middle + swing * Math.cos(t / 5))
    }

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surfaceBase
    }
    Rectangle {
        anchors.fill: parent
        visible: !Theme.dark
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(1, 0.18, 0.33, 0.24) }
            GradientStop { position: 1.0; color: Qt.rgba(1, 0.18, 0.33, 0.08) }
        }
    }
    // At most 24 frames a second, only while shown and motion is allowed.
    Timer {
        interval: 1000 / 24
        repeat: true
        running: background.visible && background.insectShown && !background.reduceMotion
        onTriggered: {
            background.seconds = Date.now() / 1000
            insect.requestPaint()
        }
    }
    Canvas {
        id: insect
        objectName: "protectionInsect"
        anchors.fill: parent
        visible: background.insectShown
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const t = background.reduceMotion ? 0 : background.seconds
            const centre = background.insectAt(t)
            const x = centre.x
            const y = centre.y
            ctx.strokeStyle = Qt.rgba(1, 0.18, 0.33, 0.4)
            ctx.fillStyle = Qt.rgba(1, 0.18, 0.33, 0.4)
            ctx.lineWidth = 2.5
            ctx.lineCap = "round"
            ctx.beginPath()
            for (let i = 0; i < 4; ++i) {
                const o = -16 + 11 * i
                const s = background.reduceMotion ? 0 : 5 * Math.sin(5 * t + i * Math.PI)
                ctx.moveTo(x - 10, y + 0.35 * o)
                ctx.lineTo(x - 26, y + o - 5)
                ctx.lineTo(x - 39, y + o + 5 + s)
                ctx.moveTo(x + 10, y + 0.35 * o)
                ctx.lineTo(x + 26, y + o - 5)
                ctx.lineTo(x + 39, y + o + 5 + s)
            }
            ctx.stroke()
            ctx.beginPath()
            ctx.ellipse(x - 13, y - 4, 26, 24)
            ctx.fill()
            ctx.beginPath()
            ctx.ellipse(x - 8, y - 15, 16, 15)
            ctx.fill()
        }
    }
}
