import QtQuick
import Glimbrook

// A system symbol drawn with its Material Icons glyph.
Text {
    textFormat: Text.PlainText
    property string symbol
    property real size: 16

    text: Theme.glyph(symbol)
    font.family: Theme.symbolFamily
    font.pixelSize: size
    color: Theme.colors.textSecondary
    renderType: Text.NativeRendering
}
