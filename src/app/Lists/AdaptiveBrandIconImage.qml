pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The icon a row draws before its title, centred in a square: a brand glyph
// in the secondary text colour (so it follows light and dark), an app's icon
// (greyscale when the app stands for a brand), or a system symbol.
Item {
    id: icon
    // "glyph" (identifier: the glyph's file), "appIcon" (identifier: the
    // bundle) or "symbol" (identifier: the symbol's name). Not named `value`:
    // the accessibility bridge takes an item's `value` for a figure it reports
    // on every change, and an icon has none.
    property string kind: "symbol"
    property string identifier
    property bool greyscale: false
    property real squareSize: 28
    readonly property real symbolPointSize: squareSize / 28 * 18
    readonly property bool drawnAsImage: kind === "glyph" || kind === "appIcon"

    width: squareSize
    height: squareSize
    Accessible.ignored: true

    Image {
        objectName: "brandIconImage"
        visible: icon.drawnAsImage
        anchors.fill: parent
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        sourceSize.width: icon.squareSize * 2
        sourceSize.height: icon.squareSize * 2
        source: {
            if (icon.identifier === "")
                return ""
            const file = encodeURIComponent(icon.identifier)
            if (icon.kind === "glyph")
                return "image://brandicon/glyph/"
                    + encodeURIComponent(String(Theme.colors.textSecondary)) + "/" + file
            if (icon.kind === "appIcon")
                return "image://brandicon/" + (icon.greyscale ? "grey/" : "app/") + file
            return ""
        }
    }

    // Loaded only for a symbol, so an image's path is never looked up as one.
    Repeater {
        model: !icon.drawnAsImage && icon.identifier !== "" ? 1 : 0
        delegate: SymbolIcon {
            anchors.centerIn: icon
            symbol: icon.identifier
            size: icon.symbolPointSize
            color: Theme.colors.textSecondary
        }
    }
}
