import QtQuick
import Glimbrook

// The startup disk as one capsule of coloured segments. The pointer's
// segment is reported to the Overview, which fades the others. When the
// figures change, the segments glide to their new places with the Overview's
// bar motion; under Reduce Motion, while hidden, or when the bar itself is
// resized, they are simply drawn at their new places.
Canvas {
    id: bar
    required property OverviewViewModel viewModel
    objectName: filledOnly ? "overviewListBar" : "overviewDiskBar"
    property bool filledOnly: false
    property bool reduceMotion: false
    readonly property var placements: bar.viewModel.highlightedID !== undefined
        ? bar.viewModel.barPlacements(width, filledOnly) : []
    // Where each segment (by id) starts its glide, and how far it has come.
    property var starts: ({})
    property real progress: 1
    readonly property bool gliding: glide.running
    property real placedWidth: -1
    implicitHeight: 14
    Accessible.role: Accessible.Graphic
    Accessible.name: bar.viewModel.segments.length >= 0 ? bar.viewModel.barLabel(filledOnly) : ""

    readonly property var chartColors: Theme.chart
    onChartColorsChanged: requestPaint()
    onPlacementsChanged: place()
    onProgressChanged: requestPaint()

    // The segment's geometry as drawn now.
    function drawnAt(p) {
        const start = starts[p.id]
        if (start === undefined || progress >= 1)
            return { x: p.x, width: p.width }
        return { x: start.x + (p.x - start.x) * progress,
                 width: start.width + (p.width - start.width) * progress }
    }
    function place() {
        const resized = width !== placedWidth
        placedWidth = width
        let moved = placements.length !== Object.keys(targets).length
        const next = {}
        for (let i = 0; i < placements.length; ++i) {
            const p = placements[i]
            const known = targets[p.id]
            moved = moved || known === undefined || known.x !== p.x || known.width !== p.width
            next[p.id] = { x: p.x, width: p.width }
        }
        targets = next
        if (!moved && !resized) {
            // Only the highlight changed: a glide under way goes on.
            requestPaint()
            return
        }
        if (resized || reduceMotion || !visible) {
            glide.stop()
            starts = {}
            progress = 1
            requestPaint()
            return
        }
        const from = {}
        for (let i = 0; i < placements.length; ++i) {
            const p = placements[i]
            const shown = shownGeometry[p.id]
            from[p.id] = shown !== undefined ? shown : { x: p.x, width: 0 }
        }
        starts = from
        progress = 0
        glide.restart()
        requestPaint()
    }
    // The places the segments glide to, by id.
    property var targets: ({})
    // The geometry of every segment drawn at this moment, by id.
    property var shownGeometry: ({})
    NumberAnimation {
        id: glide
        target: bar
        property: "progress"
        from: 0
        to: 1
        duration: OverviewMotion.bar.duration
        easing.type: OverviewMotion.bar.easingType
    }
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = height / 2
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, r, r)
        ctx.clip()
        const shown = {}
        for (let i = 0; i < placements.length; ++i) {
            const p = placements[i]
            const at = drawnAt(p)
            shown[p.id] = at
            if (at.width <= 0)
                continue
            ctx.globalAlpha = p.opacity
            ctx.fillStyle = Theme.chart[p.color]
            ctx.fillRect(at.x, 0, at.width, height)
        }
        shownGeometry = shown
    }
    HoverHandler {
        onPointChanged: if (hovered) bar.viewModel.hoverBar(point.position.x, bar.width, bar.filledOnly)
        onHoveredChanged: if (!hovered) bar.viewModel.hover("")
    }
}
