import QtQuick
import Glimbrook

// The startup disk as one capsule of coloured segments. The pointer's
// segment is reported to the Overview, which fades the others.
Canvas {
    id: bar
    required property OverviewViewModel viewModel
    objectName: filledOnly ? "overviewListBar" : "overviewDiskBar"
    property bool filledOnly: false
    readonly property var placements: bar.viewModel.highlightedID !== undefined
        ? bar.viewModel.barPlacements(width, filledOnly) : []
    implicitHeight: 14
    Accessible.role: Accessible.Graphic
    Accessible.name: bar.viewModel.segments.length >= 0 ? bar.viewModel.barLabel(filledOnly) : ""

    readonly property var chartColors: Theme.chart
    onChartColorsChanged: requestPaint()
    onPlacementsChanged: requestPaint()
    onWidthChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = height / 2
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, r, r)
        ctx.clip()
        for (let i = 0; i < placements.length; ++i) {
            const p = placements[i]
            if (p.width <= 0)
                continue
            ctx.globalAlpha = p.opacity
            ctx.fillStyle = Theme.chart[p.color]
            ctx.fillRect(p.x, 0, p.width, height)
        }
    }
    HoverHandler {
        onPointChanged: if (hovered) bar.viewModel.hoverBar(point.position.x, bar.width, bar.filledOnly)
        onHoveredChanged: if (!hovered) bar.viewModel.hover("")
    }
}
