import QtQuick

// The checkmark stroke, trimmed to `progress` of its length: from (0.18, 0.56)
// to (0.42, 0.78) to (0.84, 0.26) of its frame, 6 wide with round ends.
Canvas {
    id: mark
    property real progress: 0
    property color color: Theme.colors.textPrimary
    onProgressChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const p = Math.max(0, Math.min(1, progress))
        if (p <= 0) {
            return
        }
        const points = [[0.18 * width, 0.56 * height], [0.42 * width, 0.78 * height],
                        [0.84 * width, 0.26 * height]]
        const first = Math.hypot(points[1][0] - points[0][0], points[1][1] - points[0][1])
        const second = Math.hypot(points[2][0] - points[1][0], points[2][1] - points[1][1])
        let left = p * (first + second)
        ctx.strokeStyle = color
        ctx.lineWidth = 6
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        ctx.moveTo(points[0][0], points[0][1])
        const along = Math.min(left, first) / first
        ctx.lineTo(points[0][0] + (points[1][0] - points[0][0]) * along,
                   points[0][1] + (points[1][1] - points[0][1]) * along)
        left -= first
        if (left > 0) {
            const rest = Math.min(left, second) / second
            ctx.lineTo(points[1][0] + (points[2][0] - points[1][0]) * rest,
                       points[1][1] + (points[2][1] - points[1][1]) * rest)
        }
        ctx.stroke()
    }
}
