pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// A brighter band sweeping over a text whose figure is still being measured:
// the text is drawn again in the primary colour, seen only through a band
// half as wide as the text that crosses it once every 1.6 s, brightest in its
// middle. The band's place comes from the clock, so every shimmering text
// sweeps in step. Laid over its text as a child of it (`target`). While inactive, hidden
// or under Reduce Motion nothing is drawn and no frame is asked for.
Item {
    id: shimmer
    required property Text target
    property bool active: false
    property bool reduceMotion: false
    readonly property bool sweeping: active && !reduceMotion && target.visible && width > 0
    readonly property real band: width * 0.5
    // Where the sweep was on the clock when it started, and how far it went since.
    property real clockStart: 0
    property real progress
    readonly property real position: (clockStart + progress) % 1
    // Slices of the band, each showing the text at its own strength, so the
    // band fades in and out at its edges without a shader.
    readonly property int slices: 8

    // Over the drawn text only, not the room the text's box leaves beside it.
    width: Math.min(target.width, target.implicitWidth)
    height: target.height
    x: target.horizontalAlignment === Text.AlignRight ? target.width - width
        : target.horizontalAlignment === Text.AlignHCenter ? (target.width - width) / 2 : 0
    clip: true
    Accessible.ignored: true
    onSweepingChanged: if (sweeping) clockStart = (Date.now() % 1600) / 1600

    NumberAnimation on progress {
        running: shimmer.sweeping
        from: 0
        to: 1
        duration: 1600
        loops: Animation.Infinite
    }

    Item {
        id: sweep
        objectName: "textShimmerBand"
        width: shimmer.band
        height: shimmer.height
        x: (shimmer.width + shimmer.band) * shimmer.position - shimmer.band
        opacity: shimmer.sweeping ? 1 : 0
        visible: opacity > 0 && !shimmer.reduceMotion
        Behavior on opacity { enabled: !shimmer.reduceMotion; NumberAnimation { duration: 200 } }
        Repeater {
            model: shimmer.slices
            delegate: Item {
                id: slice
                required property int index
                x: index * width
                width: sweep.width / shimmer.slices
                height: sweep.height
                clip: true
                Text {
                    x: -(shimmer.x + sweep.x + slice.x)
                    width: shimmer.target.width
                    height: shimmer.target.height
                    text: shimmer.target.text
                    font: shimmer.target.font
                    elide: shimmer.target.elide
                    wrapMode: shimmer.target.wrapMode
                    maximumLineCount: shimmer.target.maximumLineCount
                    horizontalAlignment: shimmer.target.horizontalAlignment
                    verticalAlignment: shimmer.target.verticalAlignment
                    textFormat: shimmer.target.textFormat
                    color: Theme.colors.textPrimary
                    opacity: 1 - Math.abs((slice.index + 0.5) / shimmer.slices * 2 - 1)
                    Accessible.ignored: true
                }
            }
        }
    }
}
